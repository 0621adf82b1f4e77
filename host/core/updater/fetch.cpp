/*
 * Wraps libcurl's easy interface for the updater: get reads a whole response and its status into
 * memory, download streams a body to a file while reporting progress. Both first pass check_url,
 * which accepts https and, when allowed, plain http to a loopback host only, then build a handle
 * whose protocol limits also bind redirects. Cancellation is an atomic flag checked before the
 * transfer and from libcurl's progress callback; aborting there ends the transfer with
 * CURLE_ABORTED_BY_CALLBACK, which both map to a "cancelled" error.
 */
#include "fetch.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "core/app_info.h"

namespace scrivlo::core::updater {

namespace {

struct curl_closer {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using curl_ptr = std::unique_ptr<CURL, curl_closer>;

struct file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

void init_curl() {
  static std::once_flag once;
  // curl_global_init must run before any handle is made; call_once runs it exactly once even when
  // several threads start fetches together.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

curl_ptr make_handle(const std::string& url, const fetch_options& options) {
  init_curl();
  curl_ptr c(curl_easy_init());
  if (!c) return c;
  static const std::string agent =
      std::string(app_info::name) + "/" + std::string(app_info::version);
  curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(c.get(), CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(c.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c.get(), CURLOPT_MAXREDIRS, 5L);
  // A redirect must not lead from https to plain http.
  curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, options.allow_loopback_http ? "https,http" : "https");
  curl_easy_setopt(c.get(), CURLOPT_REDIR_PROTOCOLS_STR, options.allow_loopback_http ? "https,http" : "https");
  // The low-speed pair ends a transfer that moves less than 1 byte per second for stall_timeout_s
  // seconds in a row.
  curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, options.connect_timeout_s);
  curl_easy_setopt(c.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c.get(), CURLOPT_LOW_SPEED_TIME, options.stall_timeout_s);
  // Keeps libcurl from using signals for its timeouts, which matters when transfers run off the
  // main thread.
  curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
  return c;
}

error transfer_error(const std::string& url, CURLcode code, const char* detail) {
  // The error buffer's text is more specific than curl_easy_strerror, so it is used whenever
  // libcurl filled it.
  std::string why = detail && *detail ? detail : curl_easy_strerror(code);
  return error{"network", "Failed to reach " + url + ": " + why};
}

size_t to_string(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

size_t to_file(char* data, size_t size, size_t count, void* user) {
  // fwrite returns whole items written; multiplying by size gives bytes, and any short count makes
  // libcurl stop with a write error.
  return std::fwrite(data, size, count, static_cast<std::FILE*>(user)) * size;
}

struct progress_context {
  const progress_fn* progress;
  const std::atomic<bool>* cancelled;
};

// libcurl calls this at least once a second, also while no byte arrives: returning non-zero
// ends the transfer there, so a cancel never waits for the stall timeout.
int on_progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  const auto* context = static_cast<const progress_context*>(user);
  if (context->cancelled && context->cancelled->load()) return 1;
  if (context->progress && *context->progress)
    (*context->progress)(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total));
  return 0;
}

void watch_progress(CURL* c, const progress_context& context) {
  // The callback is installed only when there is a flag or a progress function to serve; libcurl
  // keeps the context's address, so it must outlive curl_easy_perform, as the callers' locals do.
  if (!context.cancelled && !(context.progress && *context.progress)) return;
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &context);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
}

bool is_cancelled(const fetch_options& options) {
  return options.cancelled && options.cancelled->load();
}

error cancelled_error() { return {"cancelled", "The update was cancelled"}; }

}  // namespace

result<void> check_url(const std::string& url, const fetch_options& options) {
  const std::string l = lower(url);
  if (l.rfind("https://", 0) == 0 && l.size() > 8) return {};
  if (options.allow_loopback_http) {
    // Each loopback prefix ends in ':' or '/', so a longer host name that merely starts with
    // "localhost" does not match.
    for (const char* host : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:",
                             "http://localhost/", "http://[::1]:", "http://[::1]/"})
      if (l.rfind(host, 0) == 0) return {};
  }
  return error{"insecure_url", "Refusing to fetch the update over an insecure address: " + url};
}

result<response> get(const std::string& url, const fetch_options& options) {
  if (auto ok = check_url(url, options); !ok) return ok.err();
  // A flag already set skips the connection altogether.
  if (is_cancelled(options)) return cancelled_error();
  auto c = make_handle(url, options);
  if (!c) return error{"internal", "The HTTP library could not start"};
  // get reports no progress; only the cancel flag is watched.
  const progress_context context{nullptr, options.cancelled};
  watch_progress(c.get(), context);
  response out;
  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, to_string);
  curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &out.body);
  // A whole-transfer limit of 120 seconds applies to get only; download has none and ends by
  // stall, error or cancel.
  curl_easy_setopt(c.get(), CURLOPT_TIMEOUT, 120L);
  if (CURLcode code = curl_easy_perform(c.get()); code != CURLE_OK)
    return code == CURLE_ABORTED_BY_CALLBACK ? cancelled_error() : transfer_error(url, code, detail);
  // HTTP error codes do not fail get; the status is returned for the caller to judge.
  curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &out.status);
  return out;
}

result<void> download(const std::string& url, const std::string& path,
                      const fetch_options& options, const progress_fn& progress) {
  if (auto ok = check_url(url, options); !ok) return ok.err();
  if (is_cancelled(options)) return cancelled_error();
  auto c = make_handle(url, options);
  if (!c) return error{"internal", "The HTTP library could not start"};
  // The "e" mode flag opens the file with close-on-exec on glibc.
  std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "wbe"));
  if (!file) return errno_error("Failed to create " + path, errno);
  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, detail);
  // Status codes of 400 and above become a transfer error, so an error page is not written as the
  // update.
  curl_easy_setopt(c.get(), CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, to_file);
  curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, file.get());
  const progress_context context{&progress, options.cancelled};
  watch_progress(c.get(), context);
  if (CURLcode code = curl_easy_perform(c.get()); code != CURLE_OK) {
    if (code == CURLE_ABORTED_BY_CALLBACK) return cancelled_error();
    return error{"download_failed", "Failed to download the update: " +
                                        transfer_error(url, code, detail).message};
  }
  // Buffered bytes are flushed here so a full disk surfaces as an error; fclose in file_closer
  // reports nothing.
  if (std::fflush(file.get()) != 0) return errno_error("Failed to write " + path, errno);
  return {};
}

}  // namespace scrivlo::core::updater
