#include <arpa/inet.h>
#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <thread>

#include "core/bundle.h"
#include "core/http_server.h"
#include "core/unique_fd.h"
#include "test_support.h"

namespace scrivlo::core {
const bundle& fixture_bundle();

namespace {

struct response {
  int status = 0;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
};

unique_fd connect_to(std::uint16_t port) {
  unique_fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return {};
  timeval timeout{5, 0};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return fd;
}

// Reads one response; the body length comes from Content-Length (none for HEAD).
std::optional<response> read_response(int fd, std::string& buffer, bool head = false) {
  char chunk[8192];
  auto fill = [&] {
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n > 0) buffer.append(chunk, static_cast<size_t>(n));
    return n > 0;
  };
  size_t end;
  while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
    if (!fill()) return std::nullopt;
  response r;
  std::string head_text = buffer.substr(0, end);
  buffer.erase(0, end + 4);
  r.status = std::stoi(head_text.substr(9, 3));
  size_t pos = head_text.find("\r\n");
  while (pos != std::string::npos) {
    size_t next = head_text.find("\r\n", pos + 2);
    std::string line =
        head_text.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
    size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    r.headers[name] = line.substr(colon + 2);
    pos = next;
  }
  size_t length = head ? 0 : std::stoul(r.headers["content-length"]);
  while (buffer.size() < length)
    if (!fill()) return std::nullopt;
  r.body = buffer.substr(0, length);
  buffer.erase(0, length);
  return r;
}

class http_server_test : public ::testing::Test {
 protected:
  void SetUp() override {
    auto bound = server.start(0);
    ASSERT_TRUE(bound) << bound.err().message;
    port = *bound;
  }

  std::optional<response> exchange(const std::string& request, bool head = false) {
    unique_fd fd = connect_to(port);
    if (!fd.valid() || ::send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL) < 0)
      return std::nullopt;
    std::string buffer;
    return read_response(fd.get(), buffer, head);
  }

  std::optional<response> get(const std::string& target, const std::string& extra = "") {
    return exchange("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra +
                    "Connection: close\r\n\r\n");
  }

  std::string file(const std::string& path) {
    return test::read_bytes(std::string(SCRIVLO_FIXTURE_SITE) + path);
  }

  http_server server{fixture_bundle()};
  std::uint16_t port = 0;
};

TEST_F(http_server_test, serves_pages_with_the_same_routing) {
  struct page_case {
    const char* target;
    const char* file;
    const char* type;
  };
  const page_case cases[] = {
      {"/", "/index.html", "text/html; charset=utf-8"},
      {"/editor", "/editor.html", "text/html; charset=utf-8"},
      {"/settings/ai?tab=keys", "/settings/ai.html", "text/html; charset=utf-8"},
      {"/no/such/page", "/index.html", "text/html; charset=utf-8"},
      {"/editor.txt", "/editor.txt", "text/plain; charset=utf-8"},
      {"/logo.png", "/logo.png", "image/png"},
      {"/fonts/KaTeX_Main-Regular.woff2", "/fonts/KaTeX_Main-Regular.woff2", "font/woff2"},
      {"/empty.txt", "/empty.txt", "text/plain; charset=utf-8"},
      {"/../../../../etc/passwd", "/index.html", "text/html; charset=utf-8"},
  };
  for (const auto& c : cases) {
    auto r = get(c.target);
    ASSERT_TRUE(r) << c.target;
    EXPECT_EQ(r->status, 200) << c.target;
    EXPECT_EQ(r->headers["content-type"], c.type) << c.target;
    EXPECT_EQ(r->body, file(c.file)) << c.target;
    EXPECT_EQ(r->headers["x-content-type-options"], "nosniff");
    EXPECT_EQ(r->headers.count("content-encoding"), 0u);
    EXPECT_EQ(r->headers.count("cache-control"),
              std::string_view(c.type).starts_with("text/html") ? 1u : 0u)
        << c.target;
  }
}

TEST_F(http_server_test, sends_brotli_only_to_clients_that_accept_it) {
  auto r = get("/assets/main.js", "Accept-Encoding: gzip, deflate, br\r\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->headers["content-encoding"], "br");
  const std::string original = file("/assets/main.js");
  EXPECT_LT(r->body.size(), original.size());
  std::string decoded(original.size(), '\0');
  size_t size = decoded.size();
  ASSERT_EQ(
      BrotliDecoderDecompress(r->body.size(), reinterpret_cast<const uint8_t*>(r->body.data()),
                              &size, reinterpret_cast<uint8_t*>(decoded.data())),
      BROTLI_DECODER_RESULT_SUCCESS);
  EXPECT_EQ(decoded, original);

  for (const char* refused : {"Accept-Encoding: br;q=0, gzip\r\n", "Accept-Encoding: gzip\r\n",
                              "Accept-Encoding: brotli\r\n"}) {
    r = get("/assets/main.js", refused);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->headers.count("content-encoding"), 0u) << refused;
    EXPECT_EQ(r->body, original) << refused;
  }
}

TEST_F(http_server_test, head_gives_headers_only) {
  auto r = exchange("HEAD /editor HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->headers["content-length"], std::to_string(file("/editor.html").size()));
  EXPECT_EQ(r->body, "");
}

TEST_F(http_server_test, refuses_other_methods_and_bad_requests) {
  auto r = exchange("POST /editor HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nhi");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 405);
  EXPECT_EQ(r->headers["allow"], "GET, HEAD");

  for (const char* bad :
       {"GARBAGE\r\n\r\n", "GET /x\r\n\r\n", "GET /x HTTP/2.0\r\n\r\n", "GET x HTTP/1.1\r\n\r\n",
        "get / HTTP/1.1\r\n\r\n", "GET / HTTP/1.1\r\nNoColonHere\r\n\r\n"}) {
    r = exchange(bad);
    ASSERT_TRUE(r) << bad;
    EXPECT_EQ(r->status, 400) << bad;
  }
}

TEST_F(http_server_test, keeps_the_connection_for_several_requests) {
  unique_fd fd = connect_to(port);
  ASSERT_TRUE(fd.valid());
  std::string pipelined =
      "GET /editor HTTP/1.1\r\nHost: x\r\n\r\nGET /logo.png HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_GT(::send(fd.get(), pipelined.data(), pipelined.size(), MSG_NOSIGNAL), 0);
  std::string buffer;
  auto first = read_response(fd.get(), buffer);
  auto second = read_response(fd.get(), buffer);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->body, file("/editor.html"));
  EXPECT_EQ(second->body, file("/logo.png"));
  std::string third = "GET /settings/ai HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_GT(::send(fd.get(), third.data(), third.size(), MSG_NOSIGNAL), 0);
  auto r = read_response(fd.get(), buffer);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, file("/settings/ai.html"));
}

TEST_F(http_server_test, answers_concurrent_clients) {
  const std::string expected = file("/assets/main.js");
  std::atomic<int> good{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < 8; ++t)
    clients.emplace_back([&] {
      for (int i = 0; i < 10; ++i) {
        auto r = get("/assets/main.js");
        if (r && r->status == 200 && r->body == expected) ++good;
      }
    });
  for (auto& c : clients) c.join();
  EXPECT_EQ(good, 80);
}

TEST_F(http_server_test, stops_and_releases_the_port) {
  server.stop();
  EXPECT_FALSE(connect_to(port).valid());
  http_server again(fixture_bundle());
  auto bound = again.start(port);
  EXPECT_TRUE(bound) << bound.err().message;
}

}  // namespace
}  // namespace scrivlo::core
