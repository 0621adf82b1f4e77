// Serving figures of the desktop host's core for the embedded page bundle: the main script's
// latency in process (route + Brotli decode) and over loopback HTTP, and the bundle's size.
//   host-core-bench [--requests N] [--path /assets/x.js]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/bundle.h"
#include "core/http_server.h"
#include "core/unique_fd.h"

namespace core = scrivlo::core;
using bench_clock = std::chrono::steady_clock;

namespace {

// The first module script of the start page, which is what the window loads first.
std::string main_script(const core::bundle& pages) {
  // Takes the src value of the first `<script type="module"` tag: the text from just past `src="`
  // (5 characters) up to the next quote, so `<script type="module" src="/assets/main-1a2b.js">`
  // gives "/assets/main-1a2b.js".
  if (const auto* index = pages.find("/index.html")) {
    std::string html = pages.decompress(*index).value();
    size_t tag = html.find("<script type=\"module\"");
    // With no module tag, src stays npos and control falls through to the size-based choice below.
    size_t src = tag == std::string::npos ? tag : html.find("src=\"", tag);
    if (src != std::string::npos) return html.substr(src + 5, html.find('"', src + 5) - src - 5);
  }
  // The fallback is the .js file with the largest decompressed size, measured against /index.html,
  // which is also the answer when no script is larger.
  std::string largest = "/index.html";
  for (auto path : pages.paths())
    if (path.ends_with(".js") && pages.find(path)->size > pages.find(largest)->size) largest = path;
  return largest;
}

void report(const char* label, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  // Nearest-rank percentile on the sorted samples: index floor(q·n), capped at n−1; with n=300,
  // p50 is sample 150 and p95 is sample 285.
  auto at = [&](double q) {
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
  };
  std::printf("  %-34s p50 %7.3f ms   p95 %7.3f ms   (n=%zu)\n", label, at(0.5), at(0.95),
              ms.size());
}

template <class F>
std::vector<double> time_each(int n, F&& fn) {
  // One steady-clock sample per call, in milliseconds, covering all of fn's work.
  std::vector<double> ms;
  for (int i = 0; i < n; ++i) {
    auto start = bench_clock::now();
    fn();
    ms.push_back(std::chrono::duration<double, std::milli>(bench_clock::now() - start).count());
  }
  return ms;
}

// One keep-alive connection; reads each response completely.
class client {
 public:
  explicit client(std::uint16_t port) : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
      throw std::runtime_error("connect failed");
  }

  // Sends one GET and reads until the headers and the whole body are buffered, then returns the
  // body length; the length header is found only in the exact spelling "Content-Length: ".
  size_t get(const std::string& path, bool brotli) {
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                          (brotli ? "Accept-Encoding: br\r\n" : "") + "\r\n";
    ::send(m_fd.get(), request.data(), request.size(), MSG_NOSIGNAL);
    std::string buffer;
    char chunk[65536];
    size_t end;
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
      read_into(buffer, chunk, sizeof chunk);
    size_t cl = buffer.find("Content-Length: ");
    size_t length = std::stoul(buffer.substr(cl + 16));
    while (buffer.size() < end + 4 + length) read_into(buffer, chunk, sizeof chunk);
    return length;
  }

 private:
  void read_into(std::string& buffer, char* chunk, size_t size) {
    // A return of 0 (peer closed) or an error throws, so a cut-off response ends the run instead
    // of looping.
    ssize_t n = ::recv(m_fd.get(), chunk, size, 0);
    if (n <= 0) throw std::runtime_error("connection closed");
    buffer.append(chunk, static_cast<size_t>(n));
  }
  core::unique_fd m_fd;
};

}  // namespace

int main(int argc, char** argv) {
  int n = 300;
  std::string path;
  // Options come in pairs, and a trailing option without a value is ignored; --requests is raised
  // to at least 1, so a non-number gives 1.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--requests") == 0) n = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--path") == 0) path = argv[i + 1];
  }
  const core::bundle& pages = core::embedded_bundle();
  if (path.empty()) path = main_script(pages);
  // The entry the route lands on, after its fallbacks, is what the size lines and the decode check
  // below use.
  const auto* entry = pages.route(path)->entry;

  // Sum of decompressed sizes; the blob percentage divides by at least 1, so an empty bundle does
  // not divide by zero.
  std::uint64_t raw = 0;
  for (auto p : pages.paths()) raw += pages.find(p)->size;
  std::printf("bundle: %zu files, %.1f KiB raw, blob %.1f KiB (%.1f%%)\n", pages.file_count(),
              raw / 1024.0, pages.blob_size() / 1024.0,
              100.0 * pages.blob_size() / std::max<std::uint64_t>(raw, 1));
  std::printf("main script %s: %.1f KiB, %.1f KiB compressed\n", std::string(entry->path).c_str(),
              entry->size / 1024.0, entry->compressed_size / 1024.0);

  auto in_process = time_each(n, [&] {
    // Both route and decode are repeated on every iteration, and a decode of the wrong length
    // stops the run.
    auto file = pages.route(path);
    auto bytes = pages.decompress(*file->entry);
    if (!bytes || bytes->size() != entry->size) throw std::runtime_error("decode failed");
  });
  report("in process (route + decode)", in_process);

  core::http_server server(pages);
  std::uint16_t port = server.start(0).value();
  // Two connections, opened before any timing, so connect cost is left out and the decoded and
  // Brotli runs never share a socket.
  client plain(port), br(port);
  auto http_plain = time_each(n, [&] { plain.get(path, false); });
  report("HTTP loopback, decoded", http_plain);
  auto http_br = time_each(n, [&] { br.get(path, true); });
  report("HTTP loopback, Brotli passthrough", http_br);
  return 0;
}
