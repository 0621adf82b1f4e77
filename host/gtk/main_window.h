// The one window "main": title, size limits, icon, the web view inside it, and closing it
// only after the page has flushed its pending saves.
#pragma once

#include <glib.h>

#include <functional>
#include <memory>
#include <string>

#include "web_view.h"

typedef struct _GtkApplication GtkApplication;
typedef struct _GtkWindow GtkWindow;
typedef union _GdkEvent GdkEvent;

namespace scrivlo::gtk {

class main_window {
 public:
  main_window(GtkApplication* app, const core::bundle& pages, bridge_channel& bridge,
              web_view::options opts, std::function<void(const std::string& uri)> page_loaded);
  ~main_window();
  main_window(const main_window&) = delete;
  main_window& operator=(const main_window&) = delete;

  GtkWindow* gtk_window() const;
  web_view& view() { return *m_view; }
  void present();
  // Closes like the window's close button: the page may flush first; a second request while
  // it does closes at once.
  void request_close();

 private:
  static gboolean on_delete_event(GtkWidget* widget, GdkEvent* event, gpointer data);
  static gboolean on_close_timeout(gpointer data);
  void begin_close();
  void finish_close();
  void open_externally(const std::string& uri);

  struct window_ref;
  std::unique_ptr<window_ref> m_window;
  std::unique_ptr<web_view> m_view;
  bool m_closing = false;
  bool m_destroyed = false;
  guint m_close_timer = 0;
};

}  // namespace scrivlo::gtk
