// Tests of web::HttpServer: a real server on a free loopback port, driven by a small socket client
// that writes raw HTTP, so malformed and partial requests can be sent as well as good ones.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "platform/web/http.h"

namespace web {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

struct Reply {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  std::optional<std::string> header(std::string_view name) const {
    HttpResponse lookup;
    lookup.headers = headers;
    const std::string* value = lookup.header(name);
    return value != nullptr ? std::optional<std::string>(*value) : std::nullopt;
  }
};

// A blocking loopback client; every read gives up after a few seconds so a fault cannot hang
// the test run.
class Client {
 public:
  explicit Client(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (fd_ < 0) throw std::runtime_error("socket failed");
    timeval timeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Client() { ::close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }

  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // One response; nullopt when the connection ends (or times out) before a whole one arrives.
  std::optional<Reply> read_reply(bool head_request = false) {
    std::size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!fill()) return std::nullopt;
    }
    Reply reply;
    std::string head = buffer_.substr(0, end);
    buffer_.erase(0, end + 4);
    std::size_t line_end = head.find("\r\n");
    std::string status_line = head.substr(0, line_end);
    if (status_line.size() < 12 || status_line.compare(0, 5, "HTTP/") != 0) return std::nullopt;
    reply.status = std::stoi(status_line.substr(9, 3));
    while (line_end != std::string::npos) {
      std::size_t start = line_end + 2;
      line_end = head.find("\r\n", start);
      std::string line =
          head.substr(start, line_end == std::string::npos ? std::string::npos : line_end - start);
      std::size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::size_t value_start = line.find_first_not_of(' ', colon + 1);
      reply.headers.emplace_back(line.substr(0, colon), value_start == std::string::npos
                                                            ? std::string()
                                                            : line.substr(value_start));
    }
    std::size_t length = 0;
    if (auto declared = reply.header("Content-Length")) length = std::stoul(*declared);
    if (head_request) length = 0;
    while (buffer_.size() < length) {
      if (!fill()) return std::nullopt;
    }
    reply.body = buffer_.substr(0, length);
    buffer_.erase(0, length);
    return reply;
  }

  // True when the server closes the connection (or resets it) within the wait.
  bool closed_by_server(std::chrono::milliseconds wait = 3000ms) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      char chunk[4096];
      ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
      if (got <= 0) return true;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
    return false;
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
  bool connected_ = false;
  std::string buffer_;
};

// Keeps what the handler saw, for the test to inspect afterwards.
class Recorder {
 public:
  HttpHandler handler() {
    return [this](const HttpRequest& request) {
      {
        std::lock_guard lock(mutex_);
        seen_.push_back(request);
      }
      HttpResponse response;
      response.set_header("Content-Type", "text/html; charset=utf-8");
      response.body = "<p>" + request.method + " " + request.path + "</p>";
      return response;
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

HttpServerOptions test_options() {
  HttpServerOptions options;
  options.port = 0;
  options.access_log = false;
  options.connection_timeout_seconds = 5;
  return options;
}

std::unique_ptr<HttpServer> started(HttpHandler handler,
                                    HttpServerOptions options = test_options()) {
  auto server = std::make_unique<HttpServer>(std::move(options), std::move(handler));
  server->start();
  return server;
}

std::string get(std::string_view target) {
  return "GET " + std::string(target) + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
}

std::string post(std::string_view target, std::string_view body) {
  return "POST " + std::string(target) +
         " HTTP/1.1\r\nHost: localhost\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

// Sends `raw` on a fresh connection and reads the one reply.
std::optional<Reply> ask(std::uint16_t port, std::string_view raw) {
  Client client(port);
  if (!client.send(raw)) return std::nullopt;
  return client.read_reply();
}

TEST(HttpServer, get_gives_the_handler_decoded_path_raw_query_and_headers) {
  Recorder recorder;
  auto server = started(recorder.handler());
  auto reply = ask(server->port(),
                   "GET /Some%20Dir/Jaunter.ASP?WCI=Login&WCE=&name=a%20b+c%26d HTTP/1.1\r\n"
                   "Host: localhost:8080\r\nCookie: JaunterSession=abc\r\nCookie: other=1\r\n"
                   "Origin: http://localhost:8080\r\nReferer: http://localhost:8080/a\r\n"
                   "Content-Type: text/plain\r\n\r\n");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, "<p>GET /Some Dir/Jaunter.ASP</p>");
  EXPECT_EQ(reply->header("Content-Type"), "text/html; charset=utf-8");
  ASSERT_TRUE(ask(server->port(), get("/")));

  auto seen = recorder.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].path, "/Some Dir/Jaunter.ASP");
  EXPECT_EQ(seen[0].query, "WCI=Login&WCE=&name=a%20b+c%26d");
  EXPECT_EQ(seen[0].cookie, "JaunterSession=abc; other=1");
  EXPECT_EQ(seen[0].content_type, "text/plain");
  EXPECT_EQ(seen[0].host, "localhost:8080");
  EXPECT_EQ(seen[0].origin, "http://localhost:8080");
  EXPECT_EQ(seen[0].referer, "http://localhost:8080/a");
  EXPECT_EQ(seen[0].body, "");
  EXPECT_EQ(seen[0].remote, "127.0.0.1");
  EXPECT_EQ(seen[1].query, "");
}

TEST(HttpServer, status_and_headers_of_the_handler_reach_the_client) {
  auto server = started([](const HttpRequest&) {
    HttpResponse response;
    response.status = 302;
    response.set_header("Location", "/Jaunter.ASP");
    response.set_header("Set-Cookie", "JaunterSession=1; HttpOnly; SameSite=Lax");
    return response;
  });
  auto reply = ask(server->port(), get("/"));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 302);
  EXPECT_EQ(reply->header("Location"), "/Jaunter.ASP");
  EXPECT_EQ(reply->header("Set-Cookie"), "JaunterSession=1; HttpOnly; SameSite=Lax");
  EXPECT_EQ(reply->body, "");
}

TEST(HttpServer, post_bodies_arrive_whole_in_pieces_or_in_chunks) {
  Recorder recorder;
  auto server = started(recorder.handler());
  std::string body = "WCI=RequestDetail&comments=";
  while (body.size() < 200000) body += "x%26y+z";
  std::string request = post("/Jaunter.ASP?WCI=RequestDetail&WCE=Submit", body);
  Client client(server->port());
  for (std::size_t at = 0; at < request.size(); at += 7001) {
    ASSERT_TRUE(client.send(std::string_view(request).substr(at, 7001)));
  }
  ASSERT_TRUE(client.read_reply());
  ASSERT_TRUE(ask(server->port(),
                  "POST /Jaunter.ASP HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: "
                  "chunked\r\n\r\n4\r\nWCI=\r\n5\r\nLogin\r\n0\r\n\r\n"));
  auto seen = recorder.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].content_type, "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[0].query, "WCI=RequestDetail&WCE=Submit");
  EXPECT_EQ(seen[0].body, body);
  EXPECT_EQ(seen[1].body, "WCI=Login");
}

TEST(HttpServer, one_keep_alive_connection_answers_pipelined_requests_and_heads_in_order) {
  Recorder recorder;
  auto server = started(recorder.handler());
  Client client(server->port());
  ASSERT_TRUE(client.send(get("/one") + post("/two", "b=2") +
                          "HEAD /page HTTP/1.1\r\nHost: localhost\r\n\r\n" + get("/next")));
  for (const char* path : {"/one", "/two"}) {
    auto reply = client.read_reply();
    ASSERT_TRUE(reply) << path;
    EXPECT_EQ(reply->body,
              "<p>" + std::string(path == std::string("/one") ? "GET " : "POST ") + path + "</p>");
    EXPECT_EQ(reply->header("Connection"), std::nullopt);
  }
  auto head = client.read_reply(/*head_request=*/true);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->header("Content-Length"),
            std::to_string(std::string("<p>HEAD /page</p>").size()));
  // A stray body after the head would be read as the start of the next reply.
  auto next = client.read_reply();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->body, "<p>GET /next</p>");
  EXPECT_FALSE(client.closed_by_server(200ms));
}

TEST(HttpServer, body_over_the_cap_is_refused_with_413_before_it_is_sent) {
  Recorder recorder;
  HttpServerOptions options = test_options();
  options.max_body_bytes = 1000;
  auto server = started(recorder.handler(), options);

  struct Case {
    std::string content_length;
    int status;
    bool our_refusal;  // a length past 64 bits is refused by MHD itself, with its own page
  };
  const Case cases[] = {
      {"1000", 200, false},
      {"1001", 413, true},
      {"50000000", 413, true},
      {"99999999999999999999999999", 413, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content_length);
    Client client(server->port());
    ASSERT_TRUE(client.send("POST /Jaunter.ASP HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
                            c.content_length + "\r\n\r\n"));
    // Only the headers went out: a refusal must come without waiting for the body.
    if (c.status == 200) {
      ASSERT_TRUE(client.send(std::string(1000, 'a')));
    }
    auto reply = client.read_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    if (c.our_refusal) {
      EXPECT_EQ(reply->body, "<p>The request is too large.</p>");
      EXPECT_TRUE(client.closed_by_server());
    }
  }
  // Chunks over the cap never reach the handler either.
  Client chunked(server->port());
  ASSERT_TRUE(chunked.send(
      "POST /Jaunter.ASP HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n"));
  const std::string chunk = "400\r\n" + std::string(1024, 'b') + "\r\n";
  for (int i = 0; i < 4 && chunked.send(chunk); ++i) {
  }
  EXPECT_TRUE(chunked.closed_by_server());
  auto seen = recorder.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].body, std::string(1000, 'a'));
}

TEST(HttpServer, malformed_requests_leave_the_server_answering) {
  Recorder recorder;
  auto server = started(recorder.handler());
  const std::string cases[] = {
      "GARBAGE\r\n\r\n",
      "GET\r\n\r\n",
      "GET / HTTP/9.9\r\n\r\n",
      "GET / HTTP/1.1\r\nHost: localhost\r\nNo colon here\r\n\r\n",
      "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: abc\r\n\r\n",
      "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: -5\r\n\r\n",
      "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 5\r\nContent-Length: 7\r\n\r\n",
      "POST / HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n",
      "GET /\0\x01\xff HTTP/1.1\r\nHost: \0\r\n\r\n"s,
      "GET /" + std::string(200000, 'a') + " HTTP/1.1\r\nHost: localhost\r\n\r\n",
      "GET / HTTP/1.1\r\nHost: localhost\r\nX-Long: " + std::string(200000, 'h') + "\r\n\r\n",
      "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 100\r\n\r\nonly part of it",
      "\r\n\r\n\r\n",
      std::string(5000, '\xfe'),
  };
  for (const std::string& raw : cases) {
    SCOPED_TRACE(raw.substr(0, 60));
    {
      Client client(server->port());
      client.send(raw);
      client.closed_by_server(300ms);
    }
    auto reply = ask(server->port(), get("/still-here"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
  }
}

TEST(HttpServer, a_failing_handler_or_a_header_with_a_line_break_answers_500) {
  auto server = started([](const HttpRequest& request) -> HttpResponse {
    if (request.path == "/throw") throw std::runtime_error("broken");
    HttpResponse response{200, {}, "fine"};
    if (request.path == "/inject") response.set_header("Location", "/x\r\nSet-Cookie: a=1");
    return response;
  });
  Client client(server->port());
  ASSERT_TRUE(client.send(get("/throw")));
  auto failed = client.read_reply();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 500);
  EXPECT_EQ(failed->body, "<p>The server could not answer this request.</p>");
  ASSERT_TRUE(client.send(get("/ok")));
  auto fine = client.read_reply();
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine->body, "fine");
  auto injected = ask(server->port(), get("/inject"));
  ASSERT_TRUE(injected);
  EXPECT_EQ(injected->status, 500);
  EXPECT_EQ(injected->header("Set-Cookie"), std::nullopt);
  EXPECT_EQ(injected->header("Location"), std::nullopt);
}

TEST(HttpServer, stop_lets_a_request_in_flight_finish) {
  std::promise<void> entered;
  auto server = started([&entered](const HttpRequest&) {
    entered.set_value();
    std::this_thread::sleep_for(400ms);
    return HttpResponse{200, {}, "finished"};
  });
  std::uint16_t port = server->port();
  Client client(port);
  ASSERT_TRUE(client.send(get("/slow")));
  entered.get_future().wait();
  auto stopped = std::async(std::launch::async, [&server] { server->stop(); });

  std::this_thread::sleep_for(100ms);
  Client during_stop(port);
  EXPECT_FALSE(during_stop.connected());
  auto reply = client.read_reply();
  stopped.get();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "finished");
  EXPECT_EQ(reply->header("Connection"), "close");
}

TEST(HttpServer, start_explains_why_it_cannot_listen) {
  Recorder recorder;
  auto busy = started(recorder.handler());
  struct Case {
    std::string bind;
    std::uint16_t port;
    std::string message_start, also;
  };
  const std::string busy_port = std::to_string(busy->port());
  const Case cases[] = {
      {"127.0.0.1", busy->port(), "http: cannot listen on 127.0.0.1:" + busy_port + ": ", "in use"},
      {"999.1.1.1", 0, "http: bad bind address \"999.1.1.1\": not an IPv4 or IPv6 address", ""},
      {"example.org", 0, "http: bad bind address \"example.org\": not an IPv4 or IPv6 address", ""},
      {"192.0.2.1", 0, "http: cannot listen on 192.0.2.1:0: ", ""},  // not ours to bind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bind);
    HttpServerOptions options = test_options();
    options.bind = c.bind;
    options.port = c.port;
    HttpServer server(options, recorder.handler());
    try {
      server.start();
      ADD_FAILURE() << "started";
    } catch (const std::runtime_error& error) {
      const std::string what = error.what();
      EXPECT_EQ(what.rfind(c.message_start, 0), 0u) << what;
      EXPECT_NE(what.find(c.also), std::string::npos) << what;
    }
  }
}
TEST(HttpServer, connections_over_the_per_address_limit_are_turned_away) {
  Recorder recorder;
  HttpServerOptions options = test_options();
  options.max_connections_per_ip = 2;
  auto server = started(recorder.handler(), options);
  Client first(server->port());
  Client second(server->port());
  ASSERT_TRUE(first.send(get("/1")));
  ASSERT_TRUE(first.read_reply());
  ASSERT_TRUE(second.send(get("/2")));
  ASSERT_TRUE(second.read_reply());
  Client third(server->port());
  third.send(get("/3"));
  EXPECT_FALSE(third.read_reply());
}

TEST(HttpServer, access_log_has_one_line_per_request_without_bodies_or_passwords) {
  Recorder recorder;
  HttpServerOptions options = test_options();
  options.access_log = true;
  auto server = started(recorder.handler(), options);
  testing::internal::CaptureStderr();
  {
    Client client(server->port());
    client.send(get("/Jaunter.ASP?WCI=Login&UserPassword=hunter2&x=%0A1"));
    client.read_reply();
    client.send(post("/Jaunter.ASP?WCI=Login&WCE=Submit", "UserID=bob&Password=secret42"));
    client.read_reply();
    // However the target spells a secret, the log shows stars.
    for (const char* target : {"/Jaunter.ASP?WCI=Login&p%61ssword=hunter3&JaunterSession=abc123def",
                               "/Jaunter.ASP?New+Pass=letmein&WCE=Go",
                               "http://bob:s3cret@example.org/Jaunter.ASP?WCI=Menu"}) {
      client.send(get(target));
      client.read_reply();
    }
  }
  server->stop();
  std::string log = testing::internal::GetCapturedStderr();

  EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
  EXPECT_EQ(log.find("secret42"), std::string::npos) << log;
  EXPECT_EQ(log.find("UserID"), std::string::npos) << log;
  for (const char* secret : {"hunter3", "abc123def", "letmein", "s3cret"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
  }
  std::regex line(
      R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d (GET|POST) (\S+) (\d{3}) \d+\.\d ms 127\.0\.0\.1)");
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(log.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 5u) << log;
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, line)) << lines[0];
  EXPECT_EQ(match[2], "/Jaunter.ASP?WCI=Login&UserPassword=***&x=%0A1");
  EXPECT_EQ(match[3], "200");
  ASSERT_TRUE(std::regex_match(lines[1], match, line)) << lines[1];
  EXPECT_EQ(match[1], "POST");
  EXPECT_EQ(match[2], "/Jaunter.ASP?WCI=Login&WCE=Submit");
  const char* kept[] = {"/Jaunter.ASP?WCI=Login&p%61ssword=***&JaunterSession=***",
                        "/Jaunter.ASP?New+Pass=***&WCE=Go",
                        "http://example.org/Jaunter.ASP?WCI=Menu"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(std::regex_match(lines[i + 2], match, line)) << lines[i + 2];
    EXPECT_EQ(match[2], kept[i]);
  }
}

}  // namespace
}  // namespace web
