// Errors as values: every service returns result<T>; only the dispatcher's boundary turns
// them (and any stray exception) into an error reply.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace scrivlo::core {

struct error {
  std::string code;  // short machine-readable kind, e.g. "not_found", "invalid_params"
  std::string message;
};

// Builds an error from an errno value: "<what>: <strerror>" with a code derived from errno.
error errno_error(std::string_view what, int err);

template <class T>
class [[nodiscard]] result {
 public:
  result(T value) : m_value(std::in_place_index<0>, std::move(value)) {}
  result(error err) : m_value(std::in_place_index<1>, std::move(err)) {}

  bool ok() const { return m_value.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(m_value); }
  const T& value() const { return std::get<0>(m_value); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const error& err() const { return std::get<1>(m_value); }

 private:
  std::variant<T, error> m_value;
};

template <>
class [[nodiscard]] result<void> {
 public:
  result() = default;
  result(error err) : m_error(std::move(err)), m_failed(true) {}

  bool ok() const { return !m_failed; }
  explicit operator bool() const { return ok(); }
  const error& err() const { return m_error; }

 private:
  error m_error;
  bool m_failed = false;
};

}  // namespace scrivlo::core
