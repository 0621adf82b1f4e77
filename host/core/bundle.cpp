/*
 * Views a blob and an entry table that it does not own. find binary-searches the path-sorted
 * table, and decompress inflates one entry into a buffer of its recorded size. route resolves a
 * request path through the routing rules, asking find whether each candidate exists, then attaches
 * the media type.
 */
#include "bundle.h"

#include <brotli/decode.h>

#include <algorithm>

#include "routing.h"

namespace scrivlo::core {

bundle::bundle(std::span<const std::uint8_t> blob, std::span<const bundle_entry> entries)
    : m_blob(blob), m_entries(entries) {}

const bundle_entry* bundle::find(std::string_view path) const {
  auto it = std::lower_bound(m_entries.begin(), m_entries.end(), path,
                             [](const bundle_entry& e, std::string_view p) { return e.path < p; });
  // lower_bound finds matches only if the entries are sorted by path; the exact comparison rejects
  // the next larger path.
  return it != m_entries.end() && it->path == path ? &*it : nullptr;
}

std::vector<std::string_view> bundle::paths() const {
  std::vector<std::string_view> out;
  out.reserve(m_entries.size());
  for (const auto& e : m_entries) out.push_back(e.path);
  return out;
}

std::span<const std::uint8_t> bundle::compressed(const bundle_entry& entry) const {
  return m_blob.subspan(entry.offset, entry.compressed_size);
}

result<std::string> bundle::decompress(const bundle_entry& entry) const {
  auto input = compressed(entry);
  std::string out(entry.size, '\0');
  size_t out_size = out.size();
  auto status = BrotliDecoderDecompress(input.size(), input.data(), &out_size,
                                        reinterpret_cast<std::uint8_t*>(out.data()));
  // Fails on any status other than success, or on output shorter than the recorded size.
  if (status != BROTLI_DECODER_RESULT_SUCCESS || out_size != entry.size)
    return error{"corrupt_bundle", "Bundle file is damaged: " + std::string(entry.path)};
  return out;
}

std::optional<bundle_file> bundle::route(std::string_view request_path) const {
  std::string path =
      resolve(request_path, [this](std::string_view p) { return find(p) != nullptr; });
  const bundle_entry* entry = find(path);
  // A resolved path that is absent from the bundle gives no file.
  if (!entry) return std::nullopt;
  return bundle_file{std::move(path), std::string(media_type_for(entry->path)), entry};
}

}  // namespace scrivlo::core
