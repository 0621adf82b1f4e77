// The native end of the page bridge: injects the bridge script into the app's own top-level
// pages and hands each request they post to the dispatcher, answering through WebKit's reply.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitWebView WebKitWebView;

namespace scrivlo::gtk {

class bridge_channel {
 public:
  using reply_fn = std::function<void(std::string reply_json)>;
  // Receives every accepted request (UI thread); must call reply exactly once.
  using request_fn = std::function<void(std::string_view request_json, reply_fn reply)>;

  explicit bridge_channel(request_fn on_request);
  ~bridge_channel();
  bridge_channel(const bridge_channel&) = delete;
  bridge_channel& operator=(const bridge_channel&) = delete;

  // The content manager to create the web view with.
  WebKitUserContentManager* content_manager() const;

  // The view whose current page must be the app's own for a request to be accepted.
  void attach(WebKitWebView* view);

 private:
  struct impl;
  std::unique_ptr<impl> m_impl;
};

}  // namespace scrivlo::gtk
