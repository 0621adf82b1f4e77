// Small RAII owners for GLib/GObject handles used across the GTK backend.
#pragma once

#include <glib-object.h>

#include <utility>

namespace scrivlo::gtk {

// Owns one reference on a GObject (or anything released with g_object_unref).
template <typename T>
class g_ref {
 public:
  g_ref() = default;
  // Takes over a reference the caller already owns (a "transfer full" return value).
  static g_ref adopt(T* object) {
    g_ref ref;
    ref.m_object = object;
    return ref;
  }
  // Adds a reference of its own (a "transfer none" value that must outlive the call).
  static g_ref retain(T* object) {
    if (object) g_object_ref(object);
    return adopt(object);
  }

  g_ref(const g_ref&) = delete;
  g_ref& operator=(const g_ref&) = delete;
  g_ref(g_ref&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  g_ref& operator=(g_ref&& other) noexcept {
    if (this != &other) {
      reset();
      m_object = std::exchange(other.m_object, nullptr);
    }
    return *this;
  }
  ~g_ref() { reset(); }

  T* get() const { return m_object; }
  T* operator->() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  void reset() {
    if (auto* object = std::exchange(m_object, nullptr)) g_object_unref(object);
  }

 private:
  T* m_object = nullptr;
};

// Owns a GError.
class g_error_ptr {
 public:
  g_error_ptr() = default;
  g_error_ptr(const g_error_ptr&) = delete;
  g_error_ptr& operator=(const g_error_ptr&) = delete;
  ~g_error_ptr() { g_clear_error(&m_error); }

  GError** out() {
    g_clear_error(&m_error);
    return &m_error;
  }
  GError* get() const { return m_error; }
  explicit operator bool() const { return m_error != nullptr; }
  const char* message() const { return m_error ? m_error->message : ""; }

 private:
  GError* m_error = nullptr;
};

// Owns a string allocated by GLib.
class g_string_ptr {
 public:
  explicit g_string_ptr(char* text = nullptr) : m_text(text) {}
  g_string_ptr(const g_string_ptr&) = delete;
  g_string_ptr& operator=(const g_string_ptr&) = delete;
  ~g_string_ptr() { g_free(m_text); }

  const char* get() const { return m_text; }
  explicit operator bool() const { return m_text != nullptr; }

 private:
  char* m_text = nullptr;
};

// Disconnects a signal handler when the owner goes away.
class signal_connection {
 public:
  signal_connection() = default;
  signal_connection(gpointer instance, gulong id) : m_instance(instance), m_id(id) {}
  signal_connection(const signal_connection&) = delete;
  signal_connection& operator=(const signal_connection&) = delete;
  signal_connection(signal_connection&& other) noexcept
      : m_instance(std::exchange(other.m_instance, nullptr)), m_id(std::exchange(other.m_id, 0)) {}
  signal_connection& operator=(signal_connection&& other) noexcept {
    if (this != &other) {
      disconnect();
      m_instance = std::exchange(other.m_instance, nullptr);
      m_id = std::exchange(other.m_id, 0);
    }
    return *this;
  }
  ~signal_connection() { disconnect(); }

  void disconnect() {
    if (m_instance && m_id && g_signal_handler_is_connected(m_instance, m_id))
      g_signal_handler_disconnect(m_instance, m_id);
    m_instance = nullptr;
    m_id = 0;
  }

 private:
  gpointer m_instance = nullptr;
  gulong m_id = 0;
};

}  // namespace scrivlo::gtk
