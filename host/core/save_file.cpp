#include "save_file.h"

#include "fs_ops.h"

namespace scrivlo::core {

namespace {

constexpr size_t k_max_name_bytes = 200;

bool unsafe(unsigned char c) {
  return c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
         c == '"' || c == '<' || c == '>' || c == '|';
}

}  // namespace

std::string sanitize_file_name(std::string_view name) {
  std::string out;
  for (unsigned char c : name) out.push_back(unsafe(c) ? '-' : static_cast<char>(c));
  // A leading dot would hide the file; trailing dots and blanks confuse other systems.
  const auto first = out.find_first_not_of(". ");
  out = first == std::string::npos ? std::string() : out.substr(first);
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  if (out.size() > k_max_name_bytes) {
    // The stem is shortened, the extension kept; cutting before a UTF-8 continuation byte never
    // splits a character.
    const auto dot = out.rfind('.');
    const std::string ext = dot != std::string::npos && out.size() - dot <= 16 ? out.substr(dot) : "";
    size_t cut = k_max_name_bytes - ext.size();
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out = out.substr(0, cut) + ext;
  }
  return out.empty() ? "Untitled" : out;
}

result<void> write_saved_file(const std::string& path, std::string_view bytes) {
  return fs_ops::write_file(path, bytes);
}

}  // namespace scrivlo::core
