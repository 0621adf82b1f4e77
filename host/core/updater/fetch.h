// HTTP GET through libcurl for the updater. Only https is accepted, except loopback http when
// the caller allows it (test builds).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "core/result.h"

namespace scrivlo::core::updater {

struct fetch_options {
  bool allow_loopback_http = false;
  long connect_timeout_s = 30;
  // A transfer slower than 1 byte/s for this long is abandoned.
  long stall_timeout_s = 60;
  // When set and true, a transfer in flight ends within about a second with the code "cancelled".
  const std::atomic<bool>* cancelled = nullptr;
};

struct response {
  long status = 0;
  std::string body;
};

// Whether `url` may be fetched under `options` (https, or http to 127.0.0.1 / localhost / [::1]).
result<void> check_url(const std::string& url, const fetch_options& options);

result<response> get(const std::string& url, const fetch_options& options);

// (received, total or 0 when unknown); called on the downloading thread.
using progress_fn = std::function<void(std::uint64_t received, std::uint64_t total)>;

// Streams the body into `path` (created or truncated). Fails on any non-2xx status; on a failure
// or a cancel, `path` may hold part of the body (the caller removes it).
result<void> download(const std::string& url, const std::string& path,
                      const fetch_options& options, const progress_fn& progress);

}  // namespace scrivlo::core::updater
