// The page bundle: a read-only table of Brotli-compressed files keyed by URL path, stored in one
// blob inside the executable (see host/tools/bundle_gen.cpp for how it is produced).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace scrivlo::core {

struct bundle_entry {
  std::string_view path;  // "/index.html", "/assets/main-1a2b.js"
  std::uint64_t offset;   // into the blob
  std::uint64_t compressed_size;
  std::uint64_t size;  // after decompression
};

// One answered request: the file that was chosen for the path and how to send it.
struct bundle_file {
  std::string path;        // the bundle path actually served (after fallbacks)
  std::string media_type;  // e.g. "text/html; charset=utf-8"
  const bundle_entry* entry = nullptr;
};

class bundle {
 public:
  // entries must be sorted by path (the generator emits them so).
  bundle(std::span<const std::uint8_t> blob, std::span<const bundle_entry> entries);

  const bundle_entry* find(std::string_view path) const;
  std::vector<std::string_view> paths() const;
  std::size_t blob_size() const { return m_blob.size(); }
  std::size_t file_count() const { return m_entries.size(); }

  std::span<const std::uint8_t> compressed(const bundle_entry& entry) const;
  result<std::string> decompress(const bundle_entry& entry) const;

  // Routes a request path (query and fragment allowed) to a file; never fails as long as the
  // bundle holds "/index.html".
  std::optional<bundle_file> route(std::string_view request_path) const;

 private:
  std::span<const std::uint8_t> m_blob;
  std::span<const bundle_entry> m_entries;
};

// The bundle built from the pages folder at build time (target scrivlo::embedded_bundle).
const bundle& embedded_bundle();

}  // namespace scrivlo::core
