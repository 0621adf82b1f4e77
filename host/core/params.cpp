/*
 * Reads typed values out of a request's params object, turning every missing or mistyped key into
 * an invalid_params exception that names the method, the key and what was expected. Each reader
 * goes through field for the lookup, then checks the type. path and path_list also require an
 * absolute path without NUL bytes. value is the only reader that accepts an absent key.
 */
#include "params.h"

#include <cmath>

namespace scrivlo::core {

// Always throws. For example, fs.readTree with a bad maxDepth gives: Invalid params for
// fs.readTree: "maxDepth" must be between 0 and 1000.
void param_reader::fail(const char* key, std::string_view expectation) const {
  throw invalid_params("Invalid params for " + m_method + ": \"" + key + "\" " +
                       std::string(expectation));
}

// A missing key reads as "is missing (expected a string)", so the message still names the wanted
// type.
const nlohmann::json& param_reader::field(const char* key, std::string_view expectation) const {
  auto it = m_params.find(key);
  if (it == m_params.end())
    fail(key, std::string("is missing (expected ") + std::string(expectation) + ")");
  return *it;
}

std::string param_reader::string(const char* key) const {
  const auto& v = field(key, "a string");
  if (!v.is_string()) fail(key, "must be a string");
  return v.get<std::string>();
}

void param_reader::check_path(const char* key, const std::string& text) const {
  // Absolute means starting with '/', and an empty string fails the same test.
  if (text.empty() || text.front() != '/') fail(key, "must be an absolute path");
  // A NUL would silently cut the path short in every system call.
  if (text.find('\0') != std::string::npos) fail(key, "must not contain NUL characters");
}

std::string param_reader::path(const char* key) const {
  const auto& v = field(key, "an absolute path");
  if (!v.is_string()) fail(key, "must be a string");
  const auto& text = v.get_ref<const std::string&>();
  check_path(key, text);
  return text;
}

std::vector<std::string> param_reader::path_list(const char* key) const {
  const auto& v = field(key, "an array of absolute paths");
  if (!v.is_array()) fail(key, "must be an array of absolute paths");
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const auto& item : v) {
    if (!item.is_string()) fail(key, "must be an array of absolute paths");
    const auto& text = item.get_ref<const std::string&>();
    check_path(key, text);
    out.push_back(text);
  }
  return out;
}

bool param_reader::boolean(const char* key) const {
  const auto& v = field(key, "a boolean");
  if (!v.is_boolean()) fail(key, "must be a boolean");
  return v.get<bool>();
}

std::int64_t param_reader::integer(const char* key) const {
  const auto& v = field(key, "an integer");
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Whole floats are accepted below 9e15 in magnitude, inside the range where a double holds
    // integers exactly: 5.0 gives 5, while 5.5, NaN and 1e16 fall through to fail.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
      return static_cast<std::int64_t>(d);
  }
  fail(key, "must be an integer");
}

// Unlike path_list, items are not checked as paths and may be empty.
std::vector<std::string> param_reader::string_list(const char* key) const {
  const auto& v = field(key, "an array of strings");
  if (!v.is_array()) fail(key, "must be an array of strings");
  std::vector<std::string> out;
  for (const auto& item : v) {
    if (!item.is_string()) fail(key, "must be an array of strings");
    out.push_back(item.get<std::string>());
  }
  return out;
}

nlohmann::json param_reader::value(const char* key) const {
  auto it = m_params.find(key);
  // A missing key and an explicit null both come back as json null.
  return it == m_params.end() ? nlohmann::json() : *it;
}

}  // namespace scrivlo::core
