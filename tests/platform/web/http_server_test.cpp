// Tests of web::HttpServer: a real server on a free loopback port, driven by a raw socket client
// so that malformed and partial requests can be sent as well as good ones.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "platform/web/http.h"

namespace web {
namespace {

// A blocking loopback client; reads give up after a few seconds so a fault cannot hang the run.
class Client {
 public:
  explicit Client(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    timeval timeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  ~Client() { ::close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // One response, headers kept in an HttpResponse; nullopt when the connection ends first.
  std::optional<HttpResponse> read_reply() {
    std::size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!fill()) return std::nullopt;
    }
    const std::string head = buffer_.substr(0, end + 2);
    buffer_.erase(0, end + 4);
    if (head.rfind("HTTP/", 0) != 0 || head.size() < 12) return std::nullopt;
    HttpResponse reply;
    reply.status = std::stoi(head.substr(9, 3));
    for (std::size_t at = head.find("\r\n") + 2, next; at < head.size(); at = next + 2) {
      next = head.find("\r\n", at);
      const std::string line = head.substr(at, next - at);
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos) {
        reply.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
      }
    }
    const std::string* length = reply.header("Content-Length");
    while (length && buffer_.size() < std::stoul(*length)) {
      if (!fill()) return std::nullopt;
    }
    reply.body = buffer_.substr(0, length ? std::stoul(*length) : 0);
    buffer_.erase(0, reply.body.size());
    return reply;
  }

 private:
  bool fill() {
    char chunk[16384];
    ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  int fd_;
  std::string buffer_;
};

// Keeps what the handler saw, for the test to inspect afterwards.
class Recorder {
 public:
  HttpHandler handler() {
    return [this](const HttpRequest& request) {
      std::lock_guard lock(mutex_);
      seen_.push_back(request);
      return HttpResponse{200, {}, "<p>" + request.method + " " + request.path + "</p>"};
    };
  }
  std::vector<HttpRequest> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<HttpRequest> seen_;
};

std::unique_ptr<HttpServer> started(HttpHandler handler,
                                    void (*adjust)(HttpServerOptions&) = nullptr) {
  HttpServerOptions options;
  options.port = 0;
  options.access_log = false;
  options.connection_timeout_seconds = 5;
  if (adjust) adjust(options);
  auto server = std::make_unique<HttpServer>(std::move(options), std::move(handler));
  server->start();
  return server;
}

std::string get(std::string_view target) {
  return "GET " + std::string(target) + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
}

std::string post(std::string_view target) {
  return "POST " + std::string(target) +
         " HTTP/1.1\r\nHost: localhost\r\nContent-Length: 0\r\n\r\n";
}

// Sends `raw` on a fresh connection and reads the one reply.
std::optional<HttpResponse> ask(std::uint16_t port, std::string_view raw) {
  Client client(port);
  if (!client.send(raw)) return std::nullopt;
  return client.read_reply();
}

TEST(HttpServer, the_handler_gets_the_decoded_path_raw_query_and_headers) {
  Recorder recorder;
  auto server = started(recorder.handler());
  auto reply = ask(server->port(),
                   "GET /Some%20Dir/Jaunter.ASP?WCI=Login&WCE=&name=a%20b+c%26d HTTP/1.1\r\n"
                   "Host: localhost:8080\r\nCookie: JaunterSession=abc\r\nCookie: other=1\r\n"
                   "Origin: http://localhost:8080\r\nReferer: http://localhost:8080/a\r\n\r\n");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, "<p>GET /Some Dir/Jaunter.ASP</p>");
  auto seen = recorder.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/Some Dir/Jaunter.ASP");
  EXPECT_EQ(seen[0].query, "WCI=Login&WCE=&name=a%20b+c%26d");
  EXPECT_EQ(seen[0].cookie, "JaunterSession=abc; other=1");
  EXPECT_EQ(seen[0].host, "localhost:8080");
  EXPECT_EQ(seen[0].origin, "http://localhost:8080");
  EXPECT_EQ(seen[0].referer, "http://localhost:8080/a");
  EXPECT_EQ(seen[0].remote, "127.0.0.1");
}

TEST(HttpServer, a_body_over_the_cap_is_refused_with_413_before_it_is_sent) {
  Recorder recorder;
  auto server = started(recorder.handler(), [](HttpServerOptions& o) { o.max_body_bytes = 1000; });
  for (const int length : {1000, 1001}) {
    Client client(server->port());
    ASSERT_TRUE(client.send("POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
                            std::to_string(length) + "\r\n\r\n"));
    // Only the headers went out: a refusal must come without waiting for the body.
    if (length == 1000) {
      ASSERT_TRUE(client.send(std::string(1000, 'a')));
    }
    auto reply = client.read_reply();
    ASSERT_TRUE(reply) << length;
    EXPECT_EQ(reply->status, length == 1000 ? 200 : 413);
    EXPECT_EQ(reply->body, length == 1000 ? "<p>POST /</p>" : "<p>The request is too large.</p>");
  }
  const auto seen = recorder.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].body, std::string(1000, 'a'));
}

TEST(HttpServer, a_failing_handler_or_a_header_with_a_line_break_answers_500) {
  auto server = started([](const HttpRequest& request) -> HttpResponse {
    if (request.path == "/throw") throw std::runtime_error("broken");
    HttpResponse response{200, {}, "fine"};
    if (request.path == "/inject") response.set_header("Location", "/x\r\nSet-Cookie: a=1");
    return response;
  });
  auto failed = ask(server->port(), get("/throw"));
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 500);
  EXPECT_EQ(failed->body, "<p>The server could not answer this request.</p>");
  auto injected = ask(server->port(), get("/inject"));
  ASSERT_TRUE(injected);
  EXPECT_EQ(injected->status, 500);
  EXPECT_EQ(injected->header("Set-Cookie"), nullptr);
  EXPECT_EQ(injected->header("Location"), nullptr);
}

TEST(HttpServer, connections_over_the_per_address_limit_are_turned_away) {
  Recorder recorder;
  auto server =
      started(recorder.handler(), [](HttpServerOptions& o) { o.max_connections_per_ip = 2; });
  Client first(server->port()), second(server->port());
  ASSERT_TRUE(first.send(get("/1")));
  ASSERT_TRUE(first.read_reply());
  ASSERT_TRUE(second.send(get("/2")));
  ASSERT_TRUE(second.read_reply());
  Client third(server->port());
  third.send(get("/3"));
  EXPECT_FALSE(third.read_reply());
}

TEST(HttpServer, access_log_has_one_line_per_request_without_bodies_or_secrets) {
  Recorder recorder;
  auto server = started(recorder.handler(), [](HttpServerOptions& o) { o.access_log = true; });
  testing::internal::CaptureStderr();
  const std::string body = "UserID=bob&Password=secret42";
  {
    Client client(server->port());
    for (const std::string& raw :
         {get("/Jaunter.ASP?WCI=Login&p%61ssword=hunter3&JaunterSession=abc123def"),
          "POST /Jaunter.ASP?WCE=Submit HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
              std::to_string(body.size()) + "\r\n\r\n" + body,
          get("http://bob:s3cret@example.org/Jaunter.ASP?WCI=Menu")}) {
      client.send(raw);
      client.read_reply();
    }
  }
  server->stop();
  const std::string log = testing::internal::GetCapturedStderr();
  for (const char* secret : {"hunter3", "abc123def", "secret42", "UserID", "s3cret"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
  }
  EXPECT_NE(log.find(" GET /Jaunter.ASP?WCI=Login&p%61ssword=***&JaunterSession=*** 200 "),
            std::string::npos)
      << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
}

// A pool's handler that holds "/hold" until released and names the thread each page ran on.
struct Holder {
  std::atomic<bool> holding{false};
  std::atomic<std::thread::id> held;
  std::atomic<int> pauses{0};

  HttpHandler handler() {
    return [this](const HttpRequest& request) {
      if (request.path == "/hold") {
        held = std::this_thread::get_id();
        holding = true;
        while (holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      } else if (request.path == "/pause" && ++pauses == 30) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // once: no longer quick
      }
      return HttpResponse{200, {}, std::this_thread::get_id() == held ? "pool" : "elsewhere"};
    };
  }
  void wait_until_holding() {
    for (int i = 0; i < 5000 && !holding; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(holding.load());
  }
  void release() { holding = false; }
};

std::string body_of(std::optional<HttpResponse> reply) {
  return reply ? reply->body : "no reply";
}

// A pool of one thread: once it is held, a page can only be answered elsewhere (on the polling
// thread) or after the release.
TEST(HttpServer, a_pool_answers_reading_pages_learnt_quick_at_once_and_the_rest_in_turn) {
  Holder holder;
  auto server = started(holder.handler(), [](HttpServerOptions& o) { o.worker_threads = 1; });
  const std::uint16_t port = server->port();
  Client warm(port);
  for (int i = 0; i < 40; ++i) {
    warm.send(get("/quick?WCI=A&WCE=&WCU=0"));
    warm.send(get("/pause?WCI=A"));
    warm.send(post("/quick"));
    for (int r = 0; r < 3; ++r) ASSERT_TRUE(warm.read_reply());
  }

  Client holding(port);
  holding.send(get("/hold"));
  holder.wait_until_holding();
  Client posting(port);
  posting.send(post("/quick"));
  Client pausing(port);
  pausing.send(get("/pause?WCI=A"));
  EXPECT_EQ(body_of(ask(port, get("/quick?WCI=A&WCE=&WCU=1"))), "elsewhere");
  holder.release();
  EXPECT_EQ(body_of(holding.read_reply()), "pool");
  // The post, and the page that once took longer, waited for the pool's one thread.
  EXPECT_EQ(body_of(posting.read_reply()), "pool");
  EXPECT_EQ(body_of(pausing.read_reply()), "pool");
}

// One held page must not hold up the other connections, whichever polling thread took them:
// with a pool of two, the other thread makes their pages; with one page thread as `serve` runs
// by default, each waits its longest and then gets a thread of its own.
TEST(HttpServer, one_page_running_long_holds_up_no_other_connection) {
  for (auto adjust : {+[](HttpServerOptions& o) { o.worker_threads = 2; },
                      +[](HttpServerOptions& o) {
                        o.max_running = 1;
                        o.longest_turn_wait = std::chrono::milliseconds(20);
                      }}) {
    Holder holder;
    auto server = started(holder.handler(), adjust);
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 9; ++i) {  // all accepted before one page is held
      clients.push_back(std::make_unique<Client>(server->port()));
      clients.back()->send(post("/other"));
      ASSERT_TRUE(clients.back()->read_reply());
    }
    clients[0]->send(get("/hold"));
    holder.wait_until_holding();
    for (int i = 1; i < 9; ++i) clients[i]->send(post("/other"));
    for (int i = 1; i < 9; ++i) EXPECT_EQ(body_of(clients[i]->read_reply()), "elsewhere");
    holder.release();
    EXPECT_EQ(body_of(clients[0]->read_reply()), "pool");
  }
}

TEST(HttpServer, stopping_waits_for_the_page_in_flight_and_sends_it) {
  Holder holder;
  auto server = started(holder.handler());
  Client client(server->port());
  client.send(get("/hold"));
  holder.wait_until_holding();
  // Without the wait, stopping would cut the held connection.
  std::thread stopping([&] { server->stop(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // stop() is under way
  holder.release();
  EXPECT_EQ(body_of(client.read_reply()), "pool");
  stopping.join();
}

}  // namespace
}  // namespace web
