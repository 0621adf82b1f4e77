// A small loopback HTTP/1.1 server for the bundle (`scrivlo --serve`): GET and HEAD only, the
// same routing as the web view, Brotli bytes passed through when the client accepts "br".
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "bundle.h"
#include "result.h"

namespace scrivlo::core {

class http_server {
 public:
  explicit http_server(const bundle& pages);
  ~http_server();  // stops and joins every thread
  http_server(const http_server&) = delete;
  http_server& operator=(const http_server&) = delete;

  // Binds 127.0.0.1:port (0 picks a free port) and starts serving on background threads.
  result<std::uint16_t> start(std::uint16_t port);
  void stop();

 private:
  struct impl;
  std::unique_ptr<impl> m_impl;
};

// Blocking form for main(): binds, calls on_listening(bound_port), serves until SIGINT or
// SIGTERM. Returns the process exit code (0 after a signal, 1 when the port cannot be bound,
// with the reason on stderr).
int run_http_server(const bundle& pages, std::uint16_t port,
                    const std::function<void(std::uint16_t)>& on_listening);

}  // namespace scrivlo::core
