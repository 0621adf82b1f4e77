// A loopback HTTP server standing in for the update service and its download host: each path
// answers with a status and a body the test sets; the request targets are recorded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace scrivlo::test {

// Binds an ephemeral loopback port in the constructor and serves one connection at a time on its
// own thread until destroyed; set and targets share the answer table and request log with that
// thread under m_mutex.
class update_stand_in {
 public:
  struct answer {
    int status = 200;
    std::string body;
    // Above 0: the body goes out 1 KiB at a time with this pause between pieces (a slow link).
    int chunk_delay_ms = 0;
  };

  update_stand_in() {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Port 0 lets the kernel choose, and getsockname reads the chosen port back into addr.
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_socket, 8) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error("update stand-in: cannot listen on loopback");
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { serve(); });
  }

  ~update_stand_in() {
    // The flag is set before shutdown so that when the blocked accept fails, the loop sees it and
    // exits.
    m_stopping = true;
    ::shutdown(m_socket, SHUT_RDWR);
    ::close(m_socket);
    m_thread.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
  }

  // Answers every request whose path (without the query) is `path`.
  void set(const std::string& path, answer a) {
    std::lock_guard lock(m_mutex);
    m_answers[path] = std::move(a);
  }

  std::vector<std::string> targets() {
    std::lock_guard lock(m_mutex);
    return m_targets;
  }

 private:
  void serve() {
    while (!m_stopping) {
      int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
      // A failed accept, including the one shutdown causes, just loops back to check m_stopping.
      if (client < 0) continue;
      std::string request;
      char buf[4096];
      // Reads until the blank line that ends the headers; any request body is ignored, and a
      // closed or failed read stops early.
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      const auto first_space = request.find(' ');
      const auto second_space = request.find(' ', first_space + 1);
      // Takes the text between the first two spaces, e.g. "GET /a?b HTTP/1.1" gives "/a?b"; a
      // request with no space gives an empty target.
      std::string target = first_space == std::string::npos
                               ? ""
                               : request.substr(first_space + 1, second_space - first_space - 1);
      answer a{404, "not found"};
      {
        std::lock_guard lock(m_mutex);
        m_targets.push_back(target);
        // Lookup drops the query, so "/latest?x=1" uses the answer set for "/latest", while the
        // logged target keeps the query.
        if (auto it = m_answers.find(target.substr(0, target.find('?'))); it != m_answers.end())
          a = it->second;
      }
      // A 204 goes out with Content-Length 0 and no body, whatever body was set.
      std::string reply = "HTTP/1.1 " + std::to_string(a.status) + " Stand-in\r\nContent-Length: " +
                          std::to_string(a.status == 204 ? 0 : a.body.size()) +
                          "\r\nConnection: close\r\n\r\n";
      if (a.status != 204) reply += a.body;
      // With a delay the reply, headers included, is sent in 1 KiB pieces; otherwise one piece
      // covers it all.
      const size_t piece = a.chunk_delay_ms > 0 ? 1024 : reply.size();
      // Checking m_stopping before each piece keeps a slow reply from holding up the destructor
      // for its full length.
      for (size_t sent = 0; sent < reply.size() && !m_stopping;) {
        ssize_t n = ::send(client, reply.data() + sent, std::min(piece, reply.size() - sent),
                           MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
        if (a.chunk_delay_ms > 0)
          std::this_thread::sleep_for(std::chrono::milliseconds(a.chunk_delay_ms));
      }
      ::close(client);
    }
  }

  int m_socket = -1;
  unsigned short m_port = 0;
  std::atomic<bool> m_stopping{false};
  std::mutex m_mutex;
  std::map<std::string, answer> m_answers;
  std::vector<std::string> m_targets;
  std::thread m_thread;
};

}  // namespace scrivlo::test
