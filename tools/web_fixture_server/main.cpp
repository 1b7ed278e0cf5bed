// The web server of the WebFetcher sample's player run, on the loopback address only. It serves
// "/page" (text) and "/image.png" (a 3x2 PNG), and answers a POST to "/form" with whether its
// multipart body equals the one built here from the form the sample sends: the field "greeting"
// with "hello web" and the field "picture" with the served PNG, under the boundary the request's
// content type names. It writes its port to the given file, and stops after the form's answer or
// after two minutes.
//
// With --stats it also serves the statistics service over TLS (StatsEndpoint), under a
// certificate for 127.0.0.1 signed by an authority made for this run, whose PEM it writes to the
// authority file; the TLS port is the port file's second line. "/page" is answered only once the
// expected numbers of hardware reports and of refused handshakes (clients that do not trust the
// authority) came, or the lifetime ran out, so that the sample's run outlasts them; the exit
// status is then also whether exactly that many came, each report as expected.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Image/ImageEncoders.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "tools/web_fixture_server/StatsEndpoint.h"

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

// Written under another name and renamed into place, so that a reader never sees half of it.
void WriteWhole(const std::string& path, const std::string& text)
{
    {
        std::ofstream file(path + ".part", std::ios::binary);
        file << text;
    }
    std::rename((path + ".part").c_str(), path.c_str());
}
} // namespace

int main(int argc, char** argv)
{
    const bool withStats = argc == 10 && std::strcmp(argv[2], "--stats") == 0;
    if (argc != 2 && !withStats)
    {
        std::fprintf(stderr, "usage: web_fixture_server port-file [--stats authority-file hardware-reports "
                             "refused-handshakes shared-text app-id build project-id]\n");
        return 2;
    }
    const int expectedReports = withStats ? std::atoi(argv[4]) : 0;
    const int expectedRefusals = withStats ? std::atoi(argv[5]) : 0;
    std::unique_ptr<StatsEndpoint> stats;
    std::unique_ptr<WWWLoopbackServer> statsServer;
    if (withStats)
    {
        stats = std::make_unique<StatsEndpoint>(StatsExpectation{argv[6], argv[7], argv[8], argv[9]});
        const WWWTestCertificates& certificates = WWWTestCertificates::Get();
        statsServer = std::make_unique<WWWLoopbackServer>(
            [&stats](const WWWLoopbackServer::Request& request, const std::atomic<bool>&) { return stats->Answer(request); },
            certificates.serverCert, certificates.serverKey);
        WriteWhole(argv[3], certificates.authorityCert);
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
    std::string ports = std::to_string(ntohs(address.sin_port)) + "\n";
    if (statsServer)
    {
        const std::string url = statsServer->URL("");
        ports += url.substr(url.rfind(':') + 1) + "\n";
    }
    WriteWhole(argv[1], ports);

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
            if (stats && request.target == "/page")
                while ((stats->HardwareReports() < expectedReports ||
                        statsServer->FailedHandshakes() < expectedRefusals) &&
                       std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
    bool reportsAsExpected = true;
    if (stats)
    {
        const int refusals = statsServer->FailedHandshakes();
        statsServer.reset(); // every report received has been checked
        std::printf("web_fixture_server: hardware reports %d, update reports %d, refused handshakes %d\n",
                    stats->HardwareReports(), stats->UpdateReports(), refusals);
        const std::vector<std::string> problems = stats->Problems();
        for (const std::string& problem : problems) std::printf("web_fixture_server: %s\n", problem.c_str());
        reportsAsExpected =
            problems.empty() && stats->HardwareReports() == expectedReports && refusals == expectedRefusals;
        if (reportsAsExpected) std::printf("web_fixture_server: reports as expected\n");
    }
    std::fflush(stdout);
    return done && reportsAsExpected ? 0 : 1;
}
