// The access log keeps secrets out however the request target spells them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/web/http.h"

namespace web {
namespace {

// Sends one request on its own connection and reads until the server closes it.
void fetch(std::uint16_t port, const std::string& target) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request =
        "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    char buffer[4096];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
  }
  ::close(fd);
}

TEST(OpsAccessLog, secret_query_values_and_target_passwords_never_reach_the_log) {
  HttpServerOptions options;
  options.port = 0;
  HttpServer server(options, [](const HttpRequest&) { return HttpResponse{200, {}, "x"}; });
  server.start();
  testing::internal::CaptureStderr();
  fetch(server.port(), "/Jaunter.ASP?WCI=Login&p%61ssword=hunter2&JaunterSession=abc123def");
  fetch(server.port(), "/Jaunter.ASP?New+Pass=letmein&WCE=Go");
  fetch(server.port(), "http://bob:s3cret@example.org/Jaunter.ASP?WCI=Menu");
  server.stop();
  const std::string log = testing::internal::GetCapturedStderr();

  for (const char* secret : {"hunter2", "abc123def", "letmein", "s3cret"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
  }
  for (const char* kept :
       {" GET /Jaunter.ASP?WCI=Login&p%61ssword=***&JaunterSession=*** 200 ",
        "?New+Pass=***&WCE=Go 200 ", " GET http://example.org/Jaunter.ASP?WCI=Menu "}) {
    EXPECT_NE(log.find(kept), std::string::npos) << kept << "\n" << log;
  }
}

}  // namespace
}  // namespace web
