// Typed access to a request's params. A missing or wrongly typed field throws invalid_params,
// which the dispatcher's boundary turns into an error reply naming the method and the field.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace scrivlo::core {

class invalid_params : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class param_reader {
 public:
  param_reader(std::string_view method, const nlohmann::json& params)
      : m_method(method), m_params(params) {}

  std::string string(const char* key) const;
  // An absolute path without NUL bytes.
  std::string path(const char* key) const;
  bool boolean(const char* key) const;
  std::int64_t integer(const char* key) const;
  std::vector<std::string> string_list(const char* key) const;
  // Absolute paths without NUL bytes.
  std::vector<std::string> path_list(const char* key) const;
  // Any JSON value; null when absent.
  nlohmann::json value(const char* key) const;

  [[noreturn]] void fail(const char* key, std::string_view expectation) const;

 private:
  const nlohmann::json& field(const char* key, std::string_view expectation) const;
  void check_path(const char* key, const std::string& text) const;

  std::string m_method;
  const nlohmann::json& m_params;
};

}  // namespace scrivlo::core
