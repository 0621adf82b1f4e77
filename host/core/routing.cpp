/*
 * Maps browser request paths onto files in the bundle and picks a media type for the chosen file.
 * normalise_request_path decodes and folds a raw path into a canonical form; resolve tries that
 * form against the bundle through has_file and falls back to "/index.html"; media_type_for looks
 * only at the last segment's extension.
 */
#include "routing.h"

#include <array>
#include <utility>
#include <vector>

namespace scrivlo::core {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Strict decoder: any malformed escape or NUL rejects the whole path instead of being kept as
// literal text.
std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // An escape cut short by the end of the text, such as a trailing "%4", fails.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // Covers both a literal NUL and one written as "%00".
    if (c == '\0') return std::nullopt;
    out += c;
  }
  return out;
}

}  // namespace

std::optional<std::string> normalise_request_path(std::string_view raw) {
  // The cut happens before decoding, so "%3F" stays in the path as a literal '?'.
  if (auto cut = raw.find_first_of("?#"); cut != std::string_view::npos) raw = raw.substr(0, cut);
  auto decoded = percent_decode(raw);
  if (!decoded) return std::nullopt;
  std::vector<std::string_view> segments;
  std::string_view rest = *decoded;
  while (!rest.empty()) {
    // Splitting happens after decoding, so "%2F" and "%5C" separate segments just as '/' and '\'
    // do.
    size_t slash = rest.find_first_of("/\\");
    std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    // A ".." with nothing left to remove is dropped: "/a/./b/../../../c" gives segments a, b, pop
    // b, pop a, ignore, c, so "/c".
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    segments.push_back(segment);
  }
  std::string out;
  for (auto segment : segments) {
    out += '/';
    out += segment;
  }
  return out.empty() ? std::string("/") : out;
}

std::string resolve(std::string_view request_path,
                    const std::function<bool(std::string_view)>& has_file) {
  static const std::string k_index = "/index.html";
  auto path = normalise_request_path(request_path);
  // An undecodable request path also gets the index rather than an error.
  if (!path) return k_index;
  if (*path == "/") return k_index;
  if (has_file(*path)) return *path;
  // Example: "/docs" with no such file but "/docs.html" present returns "/docs.html"; with only
  // "/docs/index.html" present it returns that.
  if (std::string html = *path + ".html"; has_file(html)) return html;
  if (std::string index = *path + k_index; has_file(index)) return index;
  return k_index;
}

std::string_view media_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> k_types{{
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json; charset=utf-8"},
      {".map", "application/json; charset=utf-8"},
      {".webmanifest", "application/manifest+json; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},
      {".md", "text/markdown; charset=utf-8"},
      {".xml", "application/xml; charset=utf-8"},
      {".svg", "image/svg+xml; charset=utf-8"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".avif", "image/avif"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".wasm", "application/wasm"},
  }};
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the last segment is searched, so "/a.b/file" has no extension and gets octet-stream;
  // "archive.tar.gz" yields ".gz", which is not listed.
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string ext(name.substr(dot));
  // ASCII-only lowering, so ".PNG" matches ".png".
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  for (const auto& [suffix, type] : k_types)
    if (ext == suffix) return type;
  return "application/octet-stream";
}

}  // namespace scrivlo::core
