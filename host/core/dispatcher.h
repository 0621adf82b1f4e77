// The bridge entry point. The windowing layer hands every message the page posts to
// dispatch(); the reply text `{"id":…,"ok":…}` or `{"id":…,"error":{"code":…,"message":…}}`
// arrives later, exactly once, on the UI thread (through platform::post), even for malformed
// requests and unknown methods. File-system work runs in order on one worker thread, process
// runs each on their own thread; watcher events reach the page as the host event "fs-watch".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform.h"

namespace scrivlo::core {

class dispatcher {
 public:
  using reply_fn = std::function<void(std::string reply_json)>;

  // `grants_store`: the file that remembers the folders the user opened ("" keeps them in
  // memory only).
  explicit dispatcher(platform& host, std::string grants_store = {});
  // Stops the watchers, terminates running child processes and waits for the workers.
  ~dispatcher();
  dispatcher(const dispatcher&) = delete;
  dispatcher& operator=(const dispatcher&) = delete;

  // Call on the UI thread for every bridge message.
  void dispatch(std::string_view request_json, reply_fn reply);

  // Lets the pages reach `path` (a file handed to the app, or a folder the user chose outside
  // the folder picker). Folders picked through `dialog.open` are granted by the dispatcher.
  void grant(const std::string& path, bool remember);

 private:
  struct impl;
  std::unique_ptr<impl> m_impl;
};

}  // namespace scrivlo::core
