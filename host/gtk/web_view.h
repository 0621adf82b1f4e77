// The one web view: the WebKit context serving the bundle through the app:// scheme, the
// navigation rules that keep other origins out of the window, WebDriver automation, host→page
// events and the close handshake.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace scrivlo::core {
class bundle;
}

namespace scrivlo::gtk {

class bridge_channel;

class web_view {
 public:
  struct options {
    bool automation = false;       // created for WebKitWebDriver
    bool developer_tools = false;  // web inspector and console output
  };
  struct callbacks {
    // The main frame finished loading one of the app's pages.
    std::function<void(const std::string& uri)> page_loaded;
    // The page or the automation session asked to close the window.
    std::function<void()> close_requested;
    // Opens an address in the system's default handler.
    std::function<void(const std::string& uri)> open_externally;
  };

  web_view(const core::bundle& pages, bridge_channel& bridge, options opts, callbacks handlers);
  ~web_view();
  web_view(const web_view&) = delete;
  web_view& operator=(const web_view&) = delete;

  GtkWidget* widget() const;
  void load_start_page();
  std::string current_uri() const;

  // Calls the listeners of `on(name)` in the current page; dropped unless it is the app's own.
  // delivered (optional) learns whether at least one listener received it.
  void deliver_event(const std::string& name, const std::string& payload_json,
                     std::function<void(bool delivered)> delivered = {});

  // Calls done once the page has painted its next frame (not when the view goes away first).
  void after_next_frame(std::function<void()> done);

  // Runs the page's close handler and calls done once it settles: with nullopt, or with the
  // reason it failed. done is not called when the view goes away first.
  void run_close_handler(std::function<void(std::optional<std::string> failure)> done);

 private:
  struct impl;
  std::unique_ptr<impl> m_impl;
};

}  // namespace scrivlo::gtk
