/*
 * Waits on a loopback port for the browser's return from a web sign-in and hands the outcome, a
 * token, a failure, a timeout or a cancellation, to one callback. signin_service::begin checks the
 * service address, makes a random state, starts a signin_listener whose thread polls the listening
 * socket, an eventfd and up to 16 clients, and opens the sign-in address carrying the chosen port
 * and state. Only a GET to signin_return_path with the matching state can end the wait. finish
 * closes the socket and calls done at most once, on the listener thread; destroying the listener
 * wakes that thread and joins it.
 */
#include "signin_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "unique_fd.h"

namespace scrivlo::core {

namespace {

using clock = std::chrono::steady_clock;

// A head over 8 KiB that still lacks its blank line gets 431; with 16 clients open, further
// connections wait in the kernel backlog of 16 set by listen.
constexpr size_t k_max_head = 8 * 1024;
constexpr size_t k_max_clients = 16;
// Browsers open spare connections they may never use; one that says nothing is dropped.
constexpr auto k_client_deadline = std::chrono::seconds(10);

constexpr std::string_view k_signed_in_page =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Signed in - "
    "Scrivlo</title><style>body{font:16px system-ui,sans-serif;display:flex;min-height:90vh;"
    "align-items:center;justify-content:center;color:#1f2937;background:#f9fafb}main{text-align:"
    "center}h1{font-size:1.4rem;margin:0 0 .5rem}p{color:#4b5563;margin:0}</style></head><body>"
    "<main><h1>Signed in</h1><p>Signed in \xE2\x80\x94 you can close this tab and return to "
    "Scrivlo.</p></main></body></html>";

constexpr std::string_view k_failed_page =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Sign-in failed - "
    "Scrivlo</title></head><body><main><h1>Sign-in failed</h1><p>Return to Scrivlo and try "
    "again.</p></main></body></html>";

// Content-Length counts body bytes; every reply says Connection: close, and the loop drops each
// client after one answer.
std::string http_response(int status, std::string_view reason, std::string_view type,
                          std::string_view body) {
  return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
         "\r\nContent-Type: " + std::string(type) +
         "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer"
         "\r\nX-Content-Type-Options: nosniff"
         "\r\nContent-Security-Policy: default-src 'none'; style-src 'unsafe-inline'"
         "\r\nConnection: close\r\n\r\n" +
         std::string(body);
}

// The appended newline is part of the body and counted in its length.
std::string plain(int status, std::string_view reason, std::string_view text) {
  return http_response(status, reason, "text/plain; charset=utf-8", std::string(text) + "\n");
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Form decoding of one query value: "+" is a space, "%XX" a byte.
std::string form_decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 &&
               hex_digit(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
      i += 2;
    } else {
      // Unlike routing's decoder, an incomplete or non-hex escape such as "%zz" is kept as literal
      // text here.
      out += text[i];
    }
  }
  return out;
}

// The first pair whose decoded name matches wins: "state=ab&state=cd" gives "ab"; a bare "state"
// with no '=' gives an empty string; nullopt only when no pair has the name.
std::optional<std::string> query_value(std::string_view query, std::string_view name) {
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    size_t eq = pair.find('=');
    if (form_decode(pair.substr(0, eq)) == name)
      return eq == std::string_view::npos ? std::string{} : form_decode(pair.substr(eq + 1));
  }
  return std::nullopt;
}

// Compares without stopping at the first difference, so timing tells nothing about the state.
bool same_secret(std::string_view a, std::string_view b) {
  // Only the length can show through the early return, and a state made by signin_state always has
  // 32 characters.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  return diff == 0;
}

// Gives up on an error or a zero-byte send; with the 5 s SO_SNDTIMEO set at accept, a stalled
// reader ends the send instead of holding the thread.
void send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data.remove_prefix(static_cast<size_t>(n));
  }
}

// Unreserved characters stay, every other byte becomes %XX in upper-case hex, so ':' becomes "%3A"
// and '/' "%2F".
std::string percent_encode(std::string_view text) {
  static constexpr char k_hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += k_hex[c >> 4];
      out += k_hex[c & 15];
    }
  }
  return out;
}

// opened is the accept time; a client older than 10 s is dropped whether or not it has sent
// anything.
struct client {
  unique_fd fd;
  std::string head;
  clock::time_point opened;
};

// What one request head gets: the answer, and the outcome when it ends the wait.
struct answer {
  // An empty outcome means the client is answered and closed while the wait goes on.
  std::string response;
  std::optional<result<std::optional<std::string>>> outcome;
};

}  // namespace

struct signin_listener::impl {
  std::string state;
  std::chrono::milliseconds limit;
  done_fn done;
  unique_fd listener;
  unique_fd wake;
  std::thread thread;
  std::mutex mutex;
  // The first cancel reason stays; an absent reason ends the wait with an empty optional.
  std::optional<error> cancel_reason;  // guarded by mutex
  std::atomic<bool> finished{false};

  // Listener thread only. One-shot: once decided, nothing listens on the port any more.
  void finish(result<std::optional<std::string>> outcome) {
    // Closing the socket first means no new connection can be accepted; exchange makes done run
    // once even if finish is reached twice.
    listener.reset();
    if (!finished.exchange(true)) done(std::move(outcome));
  }

  answer respond(std::string_view head) {
    std::string_view line = head.substr(0, head.find("\r\n"));
    size_t sp1 = line.find(' ');
    size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    // The request line needs two spaces, as in "GET /path?query HTTP/1.1"; anything less is a 400
    // that keeps waiting.
    if (sp2 == std::string_view::npos) return {plain(400, "Bad Request", "Bad request"), {}};
    std::string_view method = line.substr(0, sp1);
    std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t question = target.find('?');
    std::string_view path = target.substr(0, question);
    std::string_view query =
        question == std::string_view::npos ? std::string_view{} : target.substr(question + 1);
    // Path is checked before method, so a stray request elsewhere is a 404 and the wait goes on.
    if (path != signin_return_path) return {plain(404, "Not Found", "Not found"), {}};
    if (method != "GET") return {plain(405, "Method Not Allowed", "Method not allowed"), {}};
    auto given = query_value(query, "state");
    // State is checked before error and token, so a request without the right state can neither
    // fail nor complete the sign-in.
    if (!given || !same_secret(*given, state))
      return {plain(400, "Bad Request", "This sign-in was not started by Scrivlo."), {}};
    // An empty error value is ignored and falls through to the token check.
    if (auto failure = query_value(query, "error"); failure && !failure->empty()) {
      return {http_response(200, "OK", "text/html; charset=utf-8", k_failed_page),
              result<std::optional<std::string>>(
                  error{"signin_failed", "GitHub sign-in failed: " + *failure})};
    }
    auto token = query_value(query, "github_token");
    // A missing token answers 400 without an outcome, so a later correct request can still finish.
    if (!token || token->empty())
      return {plain(400, "Bad Request", "The sign-in did not hand over a token."), {}};
    return {http_response(200, "OK", "text/html; charset=utf-8", k_signed_in_page),
            result<std::optional<std::string>>(std::optional<std::string>(std::move(*token)))};
  }

  // Reads what the client sent; true while it should stay open.
  bool read_from(client& c) {
    char chunk[4096];
    ssize_t n = ::recv(c.fd.get(), chunk, sizeof chunk, 0);
    // EINTR keeps the client; zero (peer closed) or any other error closes it.
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    c.head.append(chunk, static_cast<size_t>(n));
    // The limit applies only while no blank line has arrived; a head whose terminator arrived is
    // answered whatever its length.
    if (c.head.size() > k_max_head && c.head.find("\r\n\r\n") == std::string::npos) {
      send_all(c.fd.get(), plain(431, "Request Header Fields Too Large", "Request too large"));
      return false;
    }
    return true;
  }

  void run() {
    const auto deadline = clock::now() + limit;
    std::vector<client> clients;
    for (;;) {
      const auto now = clock::now();
      if (now >= deadline) {
        finish(error{"timeout", "Sign-in with GitHub timed out. Try again."});
        return;
      }
      // Erasing closes those sockets through unique_fd.
      std::erase_if(clients, [&](const client& c) { return now - c.opened > k_client_deadline; });
      std::vector<pollfd> fds{{wake.get(), POLLIN, 0}, {listener.get(), POLLIN, 0}};
      // With no events requested, poll skips the listener until a slot frees.
      if (clients.size() >= k_max_clients) fds[1].events = 0;
      for (const auto& c : clients) fds.push_back({c.fd.get(), POLLIN, 0});
      auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
      // At least once a second, so stale clients are swept; the +1 stops a sub-millisecond
      // remainder, cast down to 0, from spinning: 0.4 ms left gives a timeout of 1.
      int timeout = static_cast<int>(std::min<std::int64_t>(wait.count() + 1, 1000));
      int n = ::poll(fds.data(), fds.size(), timeout);
      if (n < 0 && errno != EINTR) {
        finish(errno_error("Sign-in with GitHub stopped", errno));
        return;
      }
      // A timeout returns 0 and loops back to the deadline check.
      if (n <= 0) continue;
      // The wake descriptor wins over clients ready in the same poll, so a cancel ends the wait
      // even if a request arrived at once.
      if (fds[0].revents != 0) {
        std::optional<error> reason;
        {
          std::lock_guard lock(mutex);
          reason = cancel_reason;
        }
        if (reason)
          finish(*reason);
        else
          finish(std::optional<std::string>{});
        return;
      }
      // Clients first: the list is rebuilt after, and accepting would shift the indices.
      for (size_t i = clients.size(); i-- > 0;) {
        // Walking backwards means erasing index i leaves every lower index still matching fds[2 +
        // i].
        if (fds[2 + i].revents == 0) continue;
        client& c = clients[i];
        bool open = read_from(c);
        size_t end = c.head.find("\r\n\r\n");
        if (open && end != std::string::npos) {
          answer a = respond(std::string_view(c.head).substr(0, end));
          send_all(c.fd.get(), a.response);
          if (a.outcome) {
            finish(std::move(*a.outcome));
            return;
          }
          open = false;
        }
        if (!open) clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
      }
      if (fds[1].revents != 0) {
        // A failed accept is ignored; the listener is polled again next round.
        unique_fd fd(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (fd.valid()) {
          timeval send_timeout{5, 0};
          ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof send_timeout);
          clients.push_back({std::move(fd), {}, clock::now()});
        }
      }
    }
  }
};

// Only stores the inputs; nothing listens until start.
signin_listener::signin_listener(std::string state, std::chrono::milliseconds limit, done_fn done)
    : m_impl(std::make_unique<impl>()) {
  m_impl->state = std::move(state);
  m_impl->limit = limit;
  m_impl->done = std::move(done);
}

// cancel wakes the thread and join waits until done has run; before start the wake descriptor is
// invalid, so cancel does nothing and there is no thread.
signin_listener::~signin_listener() {
  cancel();
  if (m_impl->thread.joinable()) m_impl->thread.join();
}

result<std::uint16_t> signin_listener::start() {
  // A second start is refused while the listening socket is still open.
  if (m_impl->listener.valid()) return error{"already_running", "The sign-in is already waiting"};
  unique_fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return errno_error("Failed to open a socket for the sign-in", errno);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // Port 0 lets the kernel choose; getsockname reads the choice back for the returned value.
  addr.sin_port = 0;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd.get(), 16) != 0)
    return errno_error("Failed to listen for the sign-in on 127.0.0.1", errno);
  socklen_t len = sizeof addr;
  ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&addr), &len);
  // Non-blocking, so cancel's write never stalls the caller.
  unique_fd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wake.valid()) return errno_error("Failed to start the sign-in", errno);
  m_impl->listener = std::move(fd);
  m_impl->wake = std::move(wake);
  // The raw pointer stays valid because the destructor joins before m_impl is freed.
  m_impl->thread = std::thread([impl = m_impl.get()] { impl->run(); });
  return ntohs(addr.sin_port);
}

void signin_listener::cancel(std::optional<error> why) {
  if (!m_impl->wake.valid()) return;
  if (why) {
    std::lock_guard lock(m_impl->mutex);
    if (!m_impl->cancel_reason) m_impl->cancel_reason = std::move(why);
  }
  std::uint64_t one = 1;
  // Any successful write makes the eventfd readable; a write can only fail on a counter that is
  // already nonzero, which is readable anyway.
  [[maybe_unused]] ssize_t n = ::write(m_impl->wake.get(), &one, sizeof one);
}

// Short reads from getrandom are continued until all 16 bytes are in, giving 32 lower-case hex
// characters; no random source throws.
std::string signin_state() {
  unsigned char bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("no random source for the sign-in state");
    got += static_cast<size_t>(n);
  }
  static constexpr char k_hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += k_hex[b >> 4];
    out += k_hex[b & 15];
  }
  return out;
}

result<std::string> signin_service_base(std::string_view url) {
  auto refuse = [&] {
    return error{"not_allowed", "The sign-in service address is not allowed: " + std::string(url)};
  };
  // Blanks, control bytes, '?', '#' and '\' are refused so the base cannot carry a query or
  // fragment ahead of the path appended later.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#' || c == '\\') return refuse();
  bool https = url.rfind("https://", 0) == 0;
  bool http = url.rfind("http://", 0) == 0;
  if (!https && !http) return refuse();
  std::string_view rest = url.substr(https ? 8 : 7);
  std::string_view authority = rest.substr(0, rest.find('/'));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return refuse();
  if (http) {
    // Plain http only to this computer: a stand-in of the service in tests and development.
    std::string_view host = authority.substr(0, authority.rfind(':'));
    // A bracketed host keeps its brackets, so "[::1]:8080" gives "[::1]".
    if (authority.front() == '[') host = authority.substr(0, authority.find(']') + 1);
    if (host != "127.0.0.1" && host != "localhost" && host != "[::1]") return refuse();
  }
  std::string base(url);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string signin_address(std::string_view base, std::uint16_t port, std::string_view state) {
  std::string redirect =
      "http://127.0.0.1:" + std::to_string(port) + std::string(signin_return_path);
  return std::string(base) + "/api/auth/github?redirect_uri=" + percent_encode(redirect) +
         "&state=" + percent_encode(state);
}

signin_service::signin_service(std::chrono::milliseconds limit) : m_limit(limit) {}

signin_service::~signin_service() = default;

void signin_service::begin(std::string_view service_url, const open_fn& open,
                           signin_listener::done_fn done) {
  auto base = signin_service_base(service_url);
  // A refused address reports through done before begin returns, and any active wait is left
  // running.
  if (!base) return done(base.err());
  // A second start replaces the first, whose caller learns it was cancelled.
  m_active.reset();
  // May throw when no random source is available.
  auto state = signin_state();
  auto listener = std::make_unique<signin_listener>(state, m_limit, done);
  auto port = listener->start();
  // The failed listener is destroyed on return; its cancel finds no wake descriptor, so done runs
  // only here.
  if (!port) return done(port.err());
  // When opening fails, destroying the listener at return joins its thread, so done receives this
  // error on the listener thread before begin returns.
  if (auto opened = open(signin_address(*base, *port, state)); !opened) {
    // The wait ends with the reason the browser could not be opened.
    listener->cancel(opened.err());
    return;
  }
  m_active = std::move(listener);
}

// Destroying the active listener cancels without a reason, so its done receives an empty optional.
void signin_service::cancel() { m_active.reset(); }

}  // namespace scrivlo::core
