// The web server of the WebFetcher sample's player run, on the loopback address only. It serves
// "/page" (text) and "/image.png" (a 3x2 PNG), and answers a POST to "/form" with whether its
// multipart body equals the one built here from the form the sample sends: the field "greeting"
// with "hello web" and the field "picture" with the served PNG, under the boundary the request's
// content type names. It writes its port to the given file, and stops after the form's answer or
// after two minutes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Image/ImageEncoders.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
constexpr size_t kMaxRequestBytes = 1 << 20;
constexpr auto kLifetime = std::chrono::seconds(120);

struct Request
{
    std::string method, target, body;
    std::map<std::string, std::string> headers; // names in lower case
};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return text;
}

// One request from the connection; false when it is cut short, too large or not HTTP.
bool ReadRequest(int fd, Request& request)
{
    std::string data;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    for (;;)
    {
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 10000) <= 0) return false;
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        data.append(buffer, size_t(got));
        if (data.size() > kMaxRequestBytes) return false;
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos)
        {
            size_t lineEnd = data.find("\r\n");
            const std::string first = data.substr(0, lineEnd);
            const size_t space = first.find(' ');
            if (space == std::string::npos) return false;
            request.method = first.substr(0, space);
            request.target = first.substr(space + 1, first.find(' ', space + 1) - space - 1);
            while (lineEnd < headEnd)
            {
                const size_t next = data.find("\r\n", lineEnd + 2);
                const std::string line = data.substr(lineEnd + 2, next - lineEnd - 2);
                const size_t colon = line.find(':');
                if (colon != std::string::npos)
                    request.headers[Lower(line.substr(0, colon))] = line.substr(line.find_first_not_of(' ', colon + 1));
                lineEnd = next;
            }
            const auto length = request.headers.find("content-length");
            wanted = length != request.headers.end() ? std::stoul(length->second) : 0;
            if (wanted > kMaxRequestBytes) return false;
        }
    }
    request.body = data.substr(headEnd + 4, wanted);
    return true;
}

std::string Response(const std::string& type, const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string ImageBytes()
{
    const uint8_t rgba[3 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                     255, 255, 0, 255, 0, 255, 255, 255, 255, 0, 255, 255};
    std::vector<uint8_t> png;
    EncodeImageToPNG(ImageReference(3, 2, 12, kTexFormatRGBA32, const_cast<uint8_t*>(rgba)), png);
    return std::string(png.begin(), png.end());
}

std::string ExpectedForm(const std::string& boundary, const std::string& image)
{
    return "\r\n--" + boundary +
           "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\nContent-Disposition: form-data; name=\"greeting\"\r\n\r\n"
           "hello web\r\n--" + boundary +
           "\r\nContent-Type: image/png\r\nContent-Disposition: form-data; name=\"picture\"; filename=\"picture.png\""
           "\r\n\r\n" + image + "\r\n--" + boundary + "--\r\n";
}

// The answer to one request; `done` is set once the form was answered.
std::string Answer(const Request& request, const std::string& image, bool& done)
{
    if (request.method == "GET" && request.target == "/page")
        return Response("text/plain; charset=utf-8", "Tovra web fixture\nsecond line\n");
    if (request.method == "GET" && request.target == "/image.png") return Response("image/png", image);
    if (request.method == "POST" && request.target == "/form")
    {
        done = true;
        const auto type = request.headers.find("content-type");
        const std::string prefix = "multipart/form-data; boundary=\"";
        if (type == request.headers.end() || type->second.rfind(prefix, 0) != 0 || type->second.back() != '"')
            return Response("text/plain", "not multipart");
        const std::string boundary = type->second.substr(prefix.size(), type->second.size() - prefix.size() - 1);
        const bool same = request.body == ExpectedForm(boundary, image);
        std::printf("web_fixture_server: form of %zu bytes %s\n", request.body.size(), same ? "matches" : "differs");
        return Response("text/plain", same ? "form received intact" : "form differs");
    }
    return "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: web_fixture_server port-file\n");
        return 2;
    }
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        std::perror("web_fixture_server");
        return 1;
    }
    {
        std::ofstream portFile(std::string(argv[1]) + ".part");
        portFile << ntohs(address.sin_port) << "\n";
    }
    // Renamed into place so that a reader never sees half a number.
    std::rename((std::string(argv[1]) + ".part").c_str(), argv[1]);

    const std::string image = ImageBytes();
    const auto deadline = std::chrono::steady_clock::now() + kLifetime;
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < deadline)
    {
        pollfd ready{listener, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        const int fd = accept(listener, nullptr, nullptr);
        if (fd < 0) continue;
        Request request;
        if (ReadRequest(fd, request))
        {
            const std::string answer = Answer(request, image, done);
            for (size_t sent = 0; sent < answer.size();)
            {
                const ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += size_t(n);
            }
        }
        close(fd);
    }
    close(listener);
    std::fflush(stdout);
    return done ? 0 : 1;
}
