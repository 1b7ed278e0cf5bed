// One hundred parallel 64 KiB downloads from a loopback server: through the engine's web requests
// (CreateWWW over the player's transport, polled as the player polls), beside raw libcurl multi
// fetching the same hundred in this process.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Tovra/WWWTransferCallbacks.h"
#include "Classes/Tovra/WebConnection.h"
#include "Classes/Tovra/iPhoneWWW.h"
#include "Kits/Network/URLConnection.h"

namespace
{
constexpr int kRequests = 100;
constexpr size_t kBodySize = 64 * 1024;

// Answers every connection's one request with the same 64 KiB and closes it; a few threads serve
// the accepted connections in turn.
class BlobServer
{
public:
    BlobServer()
    {
        const std::string body(kBodySize, 'w');
        m_Response = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n"
                     "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        m_Listen = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_Listen, 512);
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_Url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/blob";
        m_Threads.emplace_back([this] { Accept(); });
        for (int i = 0; i < 16; ++i)
            m_Threads.emplace_back([this] { Serve(); });
    }
    ~BlobServer()
    {
        m_Stopping = true;
        m_Wake.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
        close(m_Listen);
    }
    const std::string& Url() const { return m_Url; }

private:
    void Accept()
    {
        while (!m_Stopping)
        {
            pollfd ready{m_Listen, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0) continue;
            const int fd = accept(m_Listen, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Accepted.push_back(fd);
            m_Wake.notify_one();
        }
    }
    void Serve()
    {
        for (;;)
        {
            int fd = -1;
            {
                std::unique_lock<std::mutex> lock(m_Lock);
                m_Wake.wait(lock, [this] { return m_Stopping || !m_Accepted.empty(); });
                if (m_Accepted.empty()) return;
                fd = m_Accepted.front();
                m_Accepted.pop_front();
            }
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos)
            {
                const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, size_t(got));
            }
            for (size_t sent = 0; sent < m_Response.size();)
            {
                const ssize_t n = send(fd, m_Response.data() + sent, m_Response.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += size_t(n);
            }
            close(fd);
        }
    }

    std::string m_Response, m_Url;
    int m_Listen = -1;
    std::atomic<bool> m_Stopping{false};
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<int> m_Accepted;
    std::vector<std::thread> m_Threads;
};

BlobServer* s_Server = nullptr;

void BM_Requests_CreateWWW(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<WWW*> requests;
        for (int i = 0; i < kRequests; ++i)
            requests.push_back(CreateWWW(s_Server->Url().c_str(), nullptr, -1, {}));
        size_t received = 0;
        for (WWW* request : requests)
        {
            while (!request->IsDone())
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            received += request->GetSize();
            request->Release();
        }
        if (received != kRequests * kBodySize) state.SkipWithError("a download came short");
    }
}

size_t CountBytes(char*, size_t size, size_t count, void* total)
{
    *static_cast<size_t*>(total) += size * count;
    return size * count;
}

void BM_Requests_CurlMulti(benchmark::State& state)
{
    for (auto _ : state)
    {
        CURLM* multi = curl_multi_init();
        std::vector<CURL*> easies;
        size_t received = 0;
        for (int i = 0; i < kRequests; ++i)
        {
            CURL* easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_URL, s_Server->Url().c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CountBytes);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
            curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
            curl_multi_add_handle(multi, easy);
            easies.push_back(easy);
        }
        int running = 1;
        while (running > 0)
        {
            curl_multi_perform(multi, &running);
            if (running > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        for (CURL* easy : easies)
        {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        curl_multi_cleanup(multi);
        if (received != kRequests * kBodySize) state.SkipWithError("a download came short");
    }
}

// Medians of several repetitions: the ratio must not hinge on one run on a busy machine.
BENCHMARK(BM_Requests_CreateWWW)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Requests_CurlMulti)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    // The loopback server must be reached directly.
    for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"})
        unsetenv(name);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    SetWWWTransportFactory(&iPhoneWWW::Create);
    SetWWWTransferCallbacks(&GetWebConnectionCallbacks());
    bool ran = false;
    {
        BlobServer server;
        s_Server = &server;
        ran = RunBenchmarksAndPrintRatios(argc, argv,
                                          {{"BM_Requests_CreateWWW", "BM_Requests_CurlMulti", 1.5,
                                            "100 parallel 64 KiB loopback downloads, wall time"}});
        network::WaitForGlobalQueueIdle();
        s_Server = nullptr;
    }
    SetWWWTransferCallbacks(nullptr);
    SetWWWTransportFactory(nullptr);
    curl_global_cleanup();
    return ran ? 0 : 1;
}
