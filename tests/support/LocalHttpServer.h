#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests of the real (curl) web backend. Each GET is
// answered by its path from a table of replies; other paths get 404 "no such page", and a reply
// marked `hold` is never answered while the server runs. It serves on its own thread, one
// connection at a time, until destroyed. POSIX sockets only.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace hc::testing {

struct HttpReply {
    int status = 200;
    std::string body;
    bool hold = false;  // keep the connection open and never answer
};

class LocalHttpServer {
public:
    explicit LocalHttpServer(std::map<std::string, HttpReply> routes = {}) : _routes(std::move(routes)) {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        ::listen(_listener, 16);
        _thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        _stop = true;
        _thread.join();
        for (int fd : _held) ::close(fd);
        ::close(_listener);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return _port; }
    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

private:
    static const char* Reason(int status) {
        switch (status) {
            case 200: return "OK";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            default: return "Status";
        }
    }

    void Serve() {
        while (!_stop) {
            pollfd p{_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(_listener, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                auto n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            if (request.rfind("GET ", 0) != 0) {  // the client gave up before asking
                ::close(client);
                continue;
            }
            const std::string path = request.substr(4, request.find(' ', 4) - 4);
            auto route = _routes.find(path);
            const HttpReply reply = route != _routes.end() ? route->second : HttpReply{404, "no such page"};
            if (reply.hold) {
                _held.push_back(client);
                continue;
            }
            const std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                                     "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                                     "\r\nConnection: close\r\n\r\n" + reply.body;
            ::send(client, text.data(), text.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    const std::map<std::string, HttpReply> _routes;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::vector<int> _held;  // server thread only, until joined
    std::thread _thread;
};

}  // namespace hc::testing
