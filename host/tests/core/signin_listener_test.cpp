/*
 * Tests the loopback sign-in listener and the signin.start bridge method. A signin_listener binds
 * a port and waits for one browser return on /signed-in carrying the expected state and either a
 * token or an error. It reports one outcome through its done callback from its own thread, and
 * outcome_box collects that outcome under a lock for the test thread to wait on. get plays the
 * browser with raw sockets and reads until the listener closes. The method tests dispatch JSON to
 * a dispatcher over browser_platform, recover the port and state from the recorded address, and
 * pump the fake UI loop until replies arrive.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <mutex>

#include "core/dispatcher.h"
#include "core/signin_listener.h"
#include "core/unique_fd.h"
#include "test_support.h"

namespace scrivlo::core {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using outcome = result<std::optional<std::string>>;

// Returns an invalid fd when nothing accepts the connection, which get turns into status 0.
unique_fd connect_to(std::uint16_t port) {
  unique_fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return {};
  // A 5-second receive timeout keeps a listener that never answers from hanging the read loop.
  timeval timeout{5, 0};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return fd;
}

struct answer {
  int status = 0;
  std::string text;  // the whole response
};

// One GET as a browser sends it; the listener closes the connection after its answer.
answer get(std::uint16_t port, const std::string& target) {
  unique_fd fd = connect_to(port);
  if (!fd.valid()) return {};
  std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ::send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL);
  std::string text;
  char chunk[4096];
  // Reads until the peer closes or the receive timeout expires, since the response has no framing
  // this loop checks.
  for (ssize_t n; (n = ::recv(fd.get(), chunk, sizeof chunk, 0)) > 0;)
    text.append(chunk, static_cast<size_t>(n));
  // "HTTP/1.1 200" is 12 bytes and characters 9 to 11 hold the status; a shorter or empty reply
  // reports 0.
  if (text.size() < 12) return {0, text};
  return {std::stoi(text.substr(9, 3)), text};
}

// Collects the one outcome the listener reports from its own thread.
struct outcome_box {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<outcome> seen;

  signin_listener::done_fn sink() {
    // Runs on the listener's thread; the push and notify happen under the same mutex that wait
    // uses.
    return [this](outcome o) {
      std::lock_guard lock(mutex);
      seen.push_back(std::move(o));
      cv.notify_all();
    };
  }
  bool wait(std::chrono::milliseconds limit = 5s) {
    std::unique_lock lock(mutex);
    // The predicate covers spurious wakeups and an outcome that arrived before wait was called.
    return cv.wait_for(lock, limit, [&] { return !seen.empty(); });
  }
  size_t count() {
    std::lock_guard lock(mutex);
    return seen.size();
  }
};

TEST(signin_listener, takes_exactly_one_return_whose_state_matches) {
  outcome_box box;
  // "a1b2c3" is the state every accepted return must carry; the 10-second limit keeps a timeout
  // out of this test.
  signin_listener listener("a1b2c3", 10s, box.sink());
  auto port = listener.start();
  ASSERT_TRUE(port) << port.err().message;

  // A spare connection that never speaks (browsers open them) must not hold up the others.
  unique_fd idle = connect_to(*port);
  ASSERT_TRUE(idle.valid());

  struct refused_case {
    const char* target;
    int status;
  };
  // A wrong path gives 404; a missing, different or truncated state, or a missing or empty token,
  // gives 400. "a1b2c" shows the state must match in full, not as a prefix, and none of these may
  // end the wait.
  const refused_case refused[] = {
      {"/", 404},
      {"/signed-in-elsewhere?state=a1b2c3&github_token=gho_x", 404},
      {"/signed-in?github_token=gho_x", 400},
      {"/signed-in?state=a1b2c4&github_token=gho_x", 400},
      {"/signed-in?state=a1b2c&github_token=gho_x", 400},
      {"/signed-in?state=a1b2c3", 400},
      {"/signed-in?state=a1b2c3&github_token=", 400},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(get(*port, c.target).status, c.status) << c.target;
    EXPECT_EQ(box.count(), 0u) << "a refused request ended the wait: " << c.target;
  }

  // Parameters may come in either order, and the token is percent-decoded, so %2B and %3D arrive
  // as + and =.
  auto signed_in = get(*port, "/signed-in?github_token=gho_a%2Bb%3D&state=a1b2c3");
  EXPECT_EQ(signed_in.status, 200);
  EXPECT_NE(signed_in.text.find("you can close this tab and return to Scrivlo"), std::string::npos);
  EXPECT_NE(signed_in.text.find("Cache-Control: no-store"), std::string::npos);
  ASSERT_TRUE(box.wait());
  ASSERT_TRUE(box.seen[0]) << box.seen[0].err().message;
  EXPECT_EQ(*box.seen[0], std::optional<std::string>("gho_a+b="));

  // One-shot: nothing listens any more, and a replayed return reaches no one.
  EXPECT_EQ(get(*port, "/signed-in?github_token=gho_again&state=a1b2c3").status, 0);
  // Cancelling after a success must not report a second outcome, so the count stays at one.
  listener.cancel();
  EXPECT_EQ(box.count(), 1u);
}

TEST(signin_listener, ends_the_wait_on_time_limit_cancel_or_service_error) {
  {
    outcome_box box;
    // No request arrives within 200 ms, so the only outcome is the timeout error.
    signin_listener listener("s", 200ms, box.sink());
    ASSERT_TRUE(listener.start());
    ASSERT_TRUE(box.wait());
    ASSERT_FALSE(box.seen[0]);
    EXPECT_EQ(box.seen[0].err().code, "timeout");
    EXPECT_EQ(box.seen[0].err().message, "Sign-in with GitHub timed out. Try again.");
  }
  {
    outcome_box box;
    signin_listener listener("s", 10s, box.sink());
    ASSERT_TRUE(listener.start());
    // Cancel reports success carrying nullopt, which sets it apart from the error outcomes.
    listener.cancel();
    ASSERT_TRUE(box.wait());
    ASSERT_TRUE(box.seen[0]);
    EXPECT_EQ(*box.seen[0], std::nullopt);
  }
  {
    outcome_box box;
    // The listener lives only inside this lambda, so the final get probes the port after it has
    // been destroyed.
    auto port = [&] {
      signin_listener listener("s", 10s, box.sink());
      auto bound = listener.start();
      EXPECT_TRUE(bound);
      // An error from the service is still answered 200 to the browser, while the outcome carries
      // the failure.
      EXPECT_EQ(get(*bound, "/signed-in?state=s&error=access_denied").status, 200);
      EXPECT_TRUE(box.wait());
      return *bound;
    }();
    ASSERT_FALSE(box.seen[0]);
    EXPECT_EQ(box.seen[0].err().message, "GitHub sign-in failed: access_denied");
    // Status 0 means the connection was refused or got no reply.
    EXPECT_EQ(get(port, "/signed-in?state=s&github_token=t").status, 0);
  }
}

TEST(signin_listener, sends_the_browser_only_to_a_safe_service_address) {
  struct base_case {
    const char* url;
    const char* base;  // nullptr: refused
  };
  // A trailing slash is dropped from accepted bases, and plain http is accepted only for loopback
  // hosts. Credentials, a query, a fragment, other schemes and an empty host are refused.
  // "127.0.0.1.evil.test" shows the loopback check covers the whole host.
  const base_case cases[] = {
      {"https://scrivlo.app", "https://scrivlo.app"},
      {"https://scrivlo.app/", "https://scrivlo.app"},
      {"https://example.com/scrivlo/", "https://example.com/scrivlo"},
      {"http://127.0.0.1:4010", "http://127.0.0.1:4010"},
      {"http://localhost:8080/", "http://localhost:8080"},
      {"http://[::1]:9000", "http://[::1]:9000"},
      {"http://scrivlo.app", nullptr},
      {"http://127.0.0.1.evil.test", nullptr},
      {"https://user:pw@scrivlo.app", nullptr},
      {"https://scrivlo.app?x=1", nullptr},
      {"https://scrivlo.app#x", nullptr},
      {"javascript:alert(1)", nullptr},
      {"file:///etc/passwd", nullptr},
      {"https://", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto base = signin_service_base(c.url);
    if (c.base) {
      ASSERT_TRUE(base) << c.url;
      EXPECT_EQ(*base, c.base) << c.url;
    } else {
      EXPECT_FALSE(base) << c.url;
    }
  }
  EXPECT_EQ(signin_address("https://scrivlo.app", 4321, "ab12"),
            "https://scrivlo.app/api/auth/github?redirect_uri=http%3A%2F%2F127.0.0.1%3A4321%2F"
            "signed-in&state=ab12");
  auto state = signin_state();
  // 32 lowercase hex characters; two calls differing shows the value is not fixed.
  EXPECT_EQ(state.size(), 32u);
  EXPECT_EQ(state.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(state, signin_state());
}

// The bridge method, with a stand-in browser that records where it was sent.
class browser_platform : public test::fake_platform {
 public:
  // Records the URI instead of launching anything; with broken set it returns the error the method
  // is expected to pass through.
  result<void> open_in_browser(const std::string& uri) override {
    if (broken) return error{"browser_unavailable", "Could not open the browser: none installed"};
    opened.push_back(uri);
    return {};
  }
  std::vector<std::string> opened;
  bool broken = false;
};

struct return_address {
  std::uint16_t port = 0;
  std::string state;
};

return_address parse_opened(const std::string& uri) {
  const std::string marker = "redirect_uri=http%3A%2F%2F127.0.0.1%3A";
  size_t at = uri.find(marker);
  if (at == std::string::npos) return {};
  return_address r;
  r.port = static_cast<std::uint16_t>(std::stoi(uri.substr(at + marker.size())));
  r.state = uri.substr(uri.find("&state=") + 7);
  return r;
}

class signin_method_test : public ::testing::Test {
 protected:
  // Starts signin.start; the replies arrive in `replies` as the fake UI loop is pumped.
  void start(const std::string& service_url) {
    // Each call gets a fresh numeric id, and replies are parsed and appended in arrival order.
    bridge.dispatch(json{{"id", ++m_id}, {"method", "signin.start"}, {"params", {{"serviceUrl", service_url}}}}.dump(),
                    [this](std::string reply) { replies.push_back(json::parse(reply)); });
  }
  void pump_until_replies(size_t n) {
    // Uses EXPECT, not ASSERT, so a timeout is recorded and the caller's own checks still run.
    EXPECT_TRUE(host.pump_until([&] { return replies.size() >= n; })) << "waiting for reply " << n;
  }

  browser_platform host;
  dispatcher bridge{host};
  std::vector<json> replies;

 private:
  int m_id = 0;
};

TEST_F(signin_method_test, answers_with_the_token_the_browser_brought_back) {
  start("https://scrivlo.app/");
  // The browser is opened from posted work, so the loop must be pumped before opened has an entry.
  ASSERT_TRUE(host.pump_until([&] { return !host.opened.empty(); }));
  ASSERT_EQ(host.opened[0].rfind("https://scrivlo.app/api/auth/github?redirect_uri=", 0), 0u)
      << host.opened[0];
  auto back = parse_opened(host.opened[0]);
  ASSERT_NE(back.port, 0);
  EXPECT_EQ(get(back.port, "/signed-in?state=" + back.state + "&github_token=gho_desk").status, 200);
  pump_until_replies(1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0]["ok"], json({{"token", "gho_desk"}}));
}

TEST_F(signin_method_test, a_second_start_or_cancel_answers_the_waiting_call_with_null) {
  start("https://scrivlo.app");
  ASSERT_TRUE(host.pump_until([&] { return host.opened.size() == 1; }));
  auto first = parse_opened(host.opened[0]);
  // The second start ends the first wait, so the first call is answered with null.
  start("https://scrivlo.app");
  ASSERT_TRUE(host.pump_until([&] { return host.opened.size() == 2; }));
  pump_until_replies(1);
  EXPECT_EQ(replies[0]["ok"], json(nullptr));
  // The first listener is gone; its state opens nothing.
  EXPECT_EQ(get(first.port, "/signed-in?state=" + first.state + "&github_token=old").status, 0);

  // Cancel ends the second start's wait, so it and the cancel call itself each get a null reply,
  // making three replies in all.
  bridge.dispatch(R"({"id":"c","method":"signin.cancel","params":{}})",
                  [this](std::string reply) { replies.push_back(json::parse(reply)); });
  pump_until_replies(3);
  EXPECT_EQ(replies[1]["ok"], json(nullptr));
  EXPECT_EQ(replies[2]["ok"], json(nullptr));
}

TEST_F(signin_method_test, reports_a_refused_address_or_a_missing_browser) {
  // http to a non-loopback host is refused before any browser is opened.
  start("http://evil.example");
  pump_until_replies(1);
  EXPECT_EQ(replies[0]["error"]["message"],
            "The sign-in service address is not allowed: http://evil.example");
  EXPECT_TRUE(host.opened.empty());

  // A failure to open the browser becomes the call's error message.
  host.broken = true;
  start("https://scrivlo.app");
  pump_until_replies(2);
  EXPECT_EQ(replies[1]["error"]["message"], "Could not open the browser: none installed");
}

}  // namespace
}  // namespace scrivlo::core
