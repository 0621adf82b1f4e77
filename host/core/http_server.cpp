/*
 * Serves the bundled pages over HTTP/1.1 on the loopback interface, answering only GET and HEAD.
 * start binds the listener, creates an eventfd used as the stop signal and starts an acceptor
 * thread. Each accepted connection runs serve_connection in the connections task group, which
 * reads request heads under a deadline, parses them with parse_head and writes the reply built by
 * respond. stop writes to the eventfd, which wakes every poll in wait_readable, then joins the
 * acceptor and the connection tasks before closing the descriptors. run_http_server wraps this for
 * a whole process and returns once SIGINT or SIGTERM arrives.
 */
#include "http_server.h"

#include "content_policy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "unique_fd.h"
#include "work_queue.h"

namespace scrivlo::core {

namespace {

// A head still unfinished past this size gets 431.
constexpr size_t k_max_head = 16 * 1024;
// A request head must be complete this long after the connection opened (or after the last
// answer on a kept-alive one), however slowly its bytes trickle in.
constexpr int k_head_deadline_ms = 10000;
// Connections served at once; more are turned away at once rather than given a thread each.
constexpr int k_max_connections = 64;

// keep_alive starts true and is changed by the version and by the Connection header. has_body is
// set by any Transfer-Encoding or by a Content-Length other than "0", so the connection can be
// ended instead of a body being read.
struct request {
  std::string method;
  std::string target;
  bool accepts_br = false;
  bool keep_alive = true;
  bool has_body = false;
};

std::string lower(std::string_view text) {
  std::string out(text);
  // Lowers ASCII letters only, whatever the locale.
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Example: "gzip, br;q=0.5" matches br with q 0.5 and returns true. "br;q=0" is skipped as
// refused. "*" counts as br. A q value atof cannot read becomes 0 and refuses that item.
bool accepts_brotli(std::string_view header) {
  while (!header.empty()) {
    size_t comma = header.find(',');
    std::string_view item = trim(header.substr(0, comma));
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    size_t semi = item.find(';');
    std::string coding = lower(trim(item.substr(0, semi)));
    if (coding != "br" && coding != "*") continue;
    double q = 1.0;
    if (semi != std::string_view::npos) {
      std::string param = lower(trim(item.substr(semi + 1)));
      if (param.rfind("q=", 0) == 0) q = std::atof(param.c_str() + 2);
    }
    if (q > 0) return true;
  }
  return false;
}

// Parses the request head (without the final blank line); nullopt when malformed.
std::optional<request> parse_head(std::string_view head) {
  size_t eol = head.find("\r\n");
  std::string_view line = head.substr(0, eol);
  size_t sp1 = line.find(' ');
  size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  // The request line must contain exactly two spaces. "GET /a HTTP/1.1" passes; "GET /a b
  // HTTP/1.1" has a third space and is rejected.
  if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
    return std::nullopt;
  request req;
  req.method = std::string(line.substr(0, sp1));
  req.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
  std::string_view version = line.substr(sp2 + 1);
  if (req.method.empty() || req.target.empty()) return std::nullopt;
  for (char c : req.method)
    if (c < 'A' || c > 'Z') return std::nullopt;
  if (version == "HTTP/1.0")
    req.keep_alive = false;
  else if (version != "HTTP/1.1")
    return std::nullopt;
  if (req.target.rfind("http://", 0) == 0 || req.target.rfind("https://", 0) == 0) {
    size_t slash = req.target.find('/', req.target.find("//") + 2);
    req.target = slash == std::string::npos ? "/" : req.target.substr(slash);
  }
  if (req.target.front() != '/') return std::nullopt;

  std::string_view rest = eol == std::string_view::npos ? std::string_view{} : head.substr(eol + 2);
  while (!rest.empty()) {
    size_t end = rest.find("\r\n");
    std::string_view header = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
    size_t colon = header.find(':');
    // A header line without a name before its colon rejects the whole head.
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string name = lower(header.substr(0, colon));
    std::string_view value = trim(header.substr(colon + 1));
    if (name == "accept-encoding") {
      req.accepts_br = req.accepts_br || accepts_brotli(value);
    } else if (name == "connection") {
      std::string v = lower(value);
      // When both words appear, "close" wins.
      if (v.find("close") != std::string::npos)
        req.keep_alive = false;
      else if (v.find("keep-alive") != std::string::npos)
        req.keep_alive = true;
    } else if (name == "transfer-encoding" || (name == "content-length" && value != "0")) {
      req.has_body = true;
    }
  }
  return req;
}

bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. Partial sends
    // resume where they stopped, and a send that hits SO_SNDTIMEO returns -1 and ends the loop.
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The status line doubles as the body, for example "405 Method Not Allowed\n", and every such
// reply closes the connection. extra must end in CRLF.
std::string status_response(int status, std::string_view reason, std::string_view extra = {}) {
  std::string body = std::to_string(status) + " " + std::string(reason) + "\n";
  return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
         "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nX-Content-Type-Options: nosniff\r\n" +
         std::string(extra) + "Connection: close\r\n\r\n" + body;
}

}  // namespace

// Shared by the acceptor thread and the connection tasks, so pages must outlive the server. active
// is raised by the acceptor before it spawns a task and lowered by that task when it ends.
struct http_server::impl {
  const bundle& pages;
  unique_fd listener;
  unique_fd wake;
  std::thread acceptor;
  std::optional<task_group> connections;
  std::atomic<int> active{0};

  explicit impl(const bundle& b) : pages(b) {}

  // Waits until fd is readable; false on timeout or stop.
  bool wait_readable(int fd, int timeout_ms) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake.get(), POLLIN, 0}};
    for (;;) {
      int n = ::poll(fds, 2, timeout_ms);
      if (n < 0 && errno == EINTR) continue;
      // The eventfd sits in the same poll, so a stop ends any wait, including one with no timeout.
      // The result is true only when the wake descriptor is quiet and fd has an event. A hang-up
      // or error also counts, and the following recv or accept then reports it.
      return n > 0 && fds[1].revents == 0 && fds[0].revents != 0;
    }
  }

  std::string respond(const request& req) {
    if (req.method != "GET" && req.method != "HEAD")
      return status_response(405, "Method Not Allowed", "Allow: GET, HEAD\r\n");
    auto file = pages.route(req.target);
    if (!file) return status_response(500, "Internal Server Error");
    std::string body;
    std::string_view payload;
    bool brotli = req.accepts_br;
    // A client accepting br gets the bytes from pages.compressed with Content-Encoding: br. Any
    // other client gets the output of pages.decompress, and a failed decompression answers 500.
    if (brotli) {
      auto bytes = pages.compressed(*file->entry);
      payload = {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    } else {
      auto decoded = pages.decompress(*file->entry);
      if (!decoded) return status_response(500, "Internal Server Error");
      body = std::move(*decoded);
      payload = body;
    }
    std::string out = "HTTP/1.1 200 OK\r\nContent-Type: " + file->media_type +
                      "\r\nContent-Length: " + std::to_string(payload.size()) +
                      "\r\nX-Content-Type-Options: nosniff\r\nVary: Accept-Encoding\r\n" +
                      "Content-Security-Policy: " + std::string(content_policy) + "\r\n";
    if (brotli) out += "Content-Encoding: br\r\n";
    // Only HTML gets a Cache-Control header.
    if (file->media_type.rfind("text/html", 0) == 0) out += "Cache-Control: no-cache\r\n";
    // This is the same condition serve_connection uses to keep the connection, since respond is
    // reached only for GET and HEAD there.
    out += req.keep_alive && !req.has_body ? "Connection: keep-alive\r\n\r\n"
                                           : "Connection: close\r\n\r\n";
    // HEAD gets the same headers, Content-Length included, but no payload.
    if (req.method == "GET") out += payload;
    return out;
  }

  void serve_connection(unique_fd client) {
    std::string buffer;
    char chunk[8192];
    for (;;) {
      // The deadline is set once per request and covers the whole head, not each read: a head
      // still partial 10 s after the previous answer is dropped.
      const auto deadline =
          std::chrono::steady_clock::now() + std::chrono::milliseconds(k_head_deadline_ms);
      size_t head_end;
      while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
        // Checked before each read, so the buffer can pass k_max_head by at most one chunk before
        // the 431 is sent.
        if (buffer.size() > k_max_head) {
          send_all(client.get(), status_response(431, "Request Header Fields Too Large"));
          return;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !wait_readable(client.get(), static_cast<int>(left.count())))
          return;
        ssize_t n = ::recv(client.get(), chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the peer closed. Any other error ends the connection without a reply.
        if (n <= 0) return;
        buffer.append(chunk, static_cast<size_t>(n));
      }
      auto req = parse_head(std::string_view(buffer).substr(0, head_end));
      // Bytes after the blank line stay in the buffer as the start of the next pipelined request.
      buffer.erase(0, head_end + 4);
      if (!req) {
        send_all(client.get(), status_response(400, "Bad Request"));
        return;
      }
      // Bodies are not expected on GET or HEAD; rather than skip one, end the connection.
      bool keep =
          req->keep_alive && !req->has_body && (req->method == "GET" || req->method == "HEAD");
      // Returning closes the client through its unique_fd.
      if (!send_all(client.get(), respond(*req)) || !keep) return;
    }
  }

  void accept_loop() {
    for (;;) {
      if (!wait_readable(listener.get(), -1)) return;
      unique_fd client(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
      // A failed accept is skipped, and the loop waits again.
      if (!client.valid()) continue;
      // A client that stops reading must not hold a thread (and stop()) forever.
      timeval send_timeout{10, 0};
      ::setsockopt(client.get(), SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof send_timeout);
      // active is raised only on this thread, so the check and the increment do not race with each
      // other. The send timeout set above bounds the 503 send.
      if (active.load() >= k_max_connections) {
        send_all(client.get(), status_response(503, "Service Unavailable"));
        continue;
      }
      ++active;
      // The raw descriptor travels into the task, which wraps it again so it closes when
      // serve_connection returns.
      connections->spawn([this, fd = client.release()] {
        serve_connection(unique_fd(fd));
        --active;
      });
    }
  }
};

http_server::http_server(const bundle& pages) : m_impl(std::make_unique<impl>(pages)) {}

http_server::~http_server() { stop(); }

result<std::uint16_t> http_server::start(std::uint16_t port) {
  // A valid listener is the running flag that stop also tests.
  if (m_impl->listener.valid()) return error{"already_running", "The server is already running"};
  unique_fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return errno_error("Failed to open a socket", errno);
  int one = 1;
  ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const std::string where = "127.0.0.1:" + std::to_string(port);
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    return errno_error("Failed to listen on " + where, errno);
  if (::listen(fd.get(), 64) != 0) return errno_error("Failed to listen on " + where, errno);
  socklen_t len = sizeof addr;
  ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&addr), &len);
  unique_fd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wake.valid()) return errno_error("Failed to start the server", errno);

  m_impl->listener = std::move(fd);
  m_impl->wake = std::move(wake);
  // The task group must exist before the acceptor thread can spawn into it.
  m_impl->connections.emplace();
  m_impl->acceptor = std::thread([impl = m_impl.get()] { impl->accept_loop(); });
  return ntohs(addr.sin_port);
}

// The order matters. The wake write comes first so the acceptor's poll returns. The acceptor is
// joined before the task group is reset, so nothing is spawned into a destroyed group. The
// listener closes last, which marks the server stopped. The eventfd is never read, so it stays
// readable for every connection's poll.
void http_server::stop() {
  if (!m_impl->listener.valid()) return;
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(m_impl->wake.get(), &one, sizeof one);
  m_impl->acceptor.join();
  m_impl->connections.reset();  // joins the connection threads, which see the wake-up too
  m_impl->listener.reset();
  m_impl->wake.reset();
}

int run_http_server(const bundle& pages, std::uint16_t port,
                    const std::function<void(std::uint16_t)>& on_listening) {
  // Block the stop signals before any thread starts, so only sigwait below receives them.
  sigset_t stop_signals, previous;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, &previous);
  int exit_code = 0;
  {
    // The inner scope ends the server, and with it stop(), before the previous signal mask is
    // restored.
    http_server server(pages);
    auto bound = server.start(port);
    if (!bound) {
      std::fprintf(stderr, "scrivlo: %s\n", bound.err().message.c_str());
      exit_code = 1;
    } else {
      on_listening(*bound);
      int received = 0;
      // Consumes one SIGINT or SIGTERM without any handler running, then lets the scope end.
      sigwait(&stop_signals, &received);
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return exit_code;
}

}  // namespace scrivlo::core
