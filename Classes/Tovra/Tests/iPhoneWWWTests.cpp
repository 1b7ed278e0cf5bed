// The player's web request over the shell's transport, against loopback servers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Tovra/Tests/WWWLoopbackServer.h"
#include "Classes/Tovra/WWWTransferCallbacks.h"
#include "Classes/Tovra/WebConnection.h"
#include "Classes/Tovra/iPhoneWWW.h"
#include "Kits/Network/URLConnection.h"
#include "Runtime/Core/InitCleanup.h"

namespace
{
std::string WebRoutes(const WWWLoopbackServer::Request& request, const std::atomic<bool>& stopping)
{
    const std::string path = request.target.substr(0, request.target.find('?'));
    if (path == "/page")
        return WWWLoopbackServer::Response(200, "OK", "first line\nsecond", {"Content-Type: text/plain"});
    if (path == "/missing")
        return WWWLoopbackServer::Response(404, "Not Found", "gone");
    if (path == "/chunked")
        return WWWLoopbackServer::Response(200, "OK", "5\r\nhello\r\n0\r\n\r\n", {"Transfer-Encoding: chunked"}, false);
    if (path == "/echo")
    {
        std::string headers;
        for (const auto& [name, value] : request.headers)
            if (name.rfind("x-", 0) == 0) headers += name + "=" + value + ";";
        return WWWLoopbackServer::Response(200, "OK", request.method + " " + headers + " " + request.body);
    }
    if (path == "/hold")
    {
        while (!stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return WWWLoopbackServer::Response(200, "OK", "late");
    }
    return WWWLoopbackServer::Response(500, "Internal Server Error", "");
}

// A loopback port nobody listens on.
int ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

class PlayerWebRequest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The servers are on the loopback address: a proxy from the environment would stand between.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        ASSERT_EQ(&iPhoneWWW::Create, GetWWWTransportFactory()) << "the player's transport installs itself";
        ASSERT_EQ(&GetWebConnectionCallbacks(), GetWWWTransferCallbacks());
    }
    void TearDown() override { network::WaitForGlobalQueueIdle(); }

    static bool WaitDone(WWW& request)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!request.IsDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return request.IsDone();
    }
    static std::string Body(WWW& request)
    {
        return std::string(reinterpret_cast<const char*>(request.GetData()), request.GetSize());
    }

    WWWLoopbackServer m_Server{WebRoutes};
};
} // namespace

// What goes out: the method follows the body's length, case variants of a header name go once
// (the first in byte order, with its value), and the engine's version header rides along.
TEST_F(PlayerWebRequest, TheMethodFollowsTheBodyAndCaseVariantsOfAHeaderGoOnce)
{
    const uint8_t body[] = {'a', '=', '1'};
    struct Case
    {
        const char* name;
        const uint8_t* body;
        int length;
        std::string expected;
    } cases[] = {
        {"no body", nullptr, -1, "GET x-one=first;x-tovra-version=5.3.5f1; "},
        {"an empty body", body, 0, "GET x-one=first;x-tovra-version=5.3.5f1; "},
        {"a body", body, 3, "POST x-one=first;x-tovra-version=5.3.5f1; a=1"},
    };
    for (const Case& c : cases)
    {
        WWW* request = CreateWWW(m_Server.URL("/echo").c_str(), c.body, c.length, {{"X-One", "first"}, {"x-one", "second"}});
        ASSERT_TRUE(WaitDone(*request)) << c.name;
        EXPECT_EQ(c.expected, Body(*request)) << c.name;
        EXPECT_EQ(nullptr, request->GetError()) << c.name;
        EXPECT_TRUE(request->IsDownloadFinished()) << c.name;
        EXPECT_FLOAT_EQ(1.0f, request->GetUploadProgress()) << c.name << ": a response byte arrived";
        request->Release();
    }
}

TEST_F(PlayerWebRequest, AResponseGivesItsBytesHeadersAndLength)
{
    WWW* request = CreateWWW(m_Server.URL("/page").c_str(), nullptr, -1, {});
    ASSERT_TRUE(WaitDone(*request));
    request->WaitForCompletion();
    EXPECT_EQ("first line\nsecond", Body(*request));
    EXPECT_EQ(17u, static_cast<iPhoneWWW*>(request)->GetExpectedLength());
    EXPECT_EQ(200, static_cast<iPhoneWWW*>(request)->GetStatusCode());
    const std::string headers = request->GetResponseHeaders();
    EXPECT_NE(std::string::npos, headers.find("Content-Type: text/plain\r\n")) << headers;
    EXPECT_NE(std::string::npos, headers.find("Status: HTTP/1.1 200 ")) << headers;
    EXPECT_FLOAT_EQ(1.0f, request->GetProgress());
    EXPECT_EQ(0.0, request->GetEstimatedTimeLeft());
    EXPECT_EQ(1, request->GetRequestKind());
    EXPECT_EQ(m_Server.URL("/page"), request->GetUrl());
    request->Release();
}

// A 404 still brings its body; a response without a length announces none and leaves no time.
TEST_F(PlayerWebRequest, AnErrorStatusKeepsItsBodyAndAnUnannouncedLengthLeavesNoTime)
{
    WWW* missing = CreateWWW(m_Server.URL("/missing").c_str(), nullptr, -1, {});
    ASSERT_TRUE(WaitDone(*missing));
    ASSERT_NE(nullptr, missing->GetError());
    EXPECT_NE(std::string(), missing->GetError());
    EXPECT_EQ("gone", Body(*missing));
    EXPECT_EQ(404, static_cast<iPhoneWWW*>(missing)->GetStatusCode());
    missing->Release();

    WWW* chunked = CreateWWW(m_Server.URL("/chunked").c_str(), nullptr, -1, {});
    ASSERT_TRUE(WaitDone(*chunked));
    EXPECT_EQ("hello", Body(*chunked));
    EXPECT_EQ(0u, static_cast<iPhoneWWW*>(chunked)->GetExpectedLength());
    EXPECT_EQ(0.0, chunked->GetEstimatedTimeLeft());
    chunked->Release();
}

// A body past the limit fails the request with the platform's error for a resource beyond the
// largest size and stops the transfer, whether its length was announced or it never ends: never a
// success with a shortened body, never the whole of an endless one held.
TEST_F(PlayerWebRequest, ABodyPastTheLimitFailsTheRequestAndEndsTheTransfer)
{
    const size_t limit = size_t(1) << 20;
    for (const bool announced : {true, false})
    {
        SCOPED_TRACE(announced ? "announced length" : "endless");
        std::atomic<bool> serverDone{false};
        WWWLoopbackServer server(
            [&](const WWWLoopbackServer::Request&, const WWWLoopbackServer::Write& write,
                const std::atomic<bool>& stopping)
            {
                const size_t total = 4 * limit;
                std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
                if (announced) head += "Content-Length: " + std::to_string(total) + "\r\n";
                const std::string block(64 * 1024, 'e');
                bool open = write(head + "\r\n");
                for (size_t sent = 0; open && !stopping && (!announced || sent < total); sent += block.size())
                    open = write(block);
                serverDone = true;
            });
        SetDownloadBodyLimit(uint32_t(limit));
        WWW* request = CreateWWW(server.URL("/body").c_str(), nullptr, -1, {});
        SetDownloadBodyLimit(0);
        ASSERT_TRUE(WaitDone(*request));
        ASSERT_NE(nullptr, request->GetError());
        EXPECT_STREQ("resource exceeds maximum size", request->GetError());
        EXPECT_EQ(-1103, static_cast<iPhoneWWW*>(request)->GetStatusCode());
        EXPECT_LE(request->GetSize(), limit);
        EXPECT_GT(request->GetSize(), 0u) << "the bytes before the refused block stay readable";
        // The client has gone: the server's writes fail and it stops.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!serverDone && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(serverDone.load());
        request->Release();
    }
}

// Answers the transport cannot read are reported as bad responses, whatever the HTTP library
// calls them: a status line that is no status line, a header line past any sane length.
TEST_F(PlayerWebRequest, UnreadableAnswersAreBadResponses)
{
    const struct
    {
        const char* name;
        std::string answer;
    } cases[] = {
        {"garbage status line", "GARBAGE 42 nonsense\r\nContent-Length: 2\r\n\r\nok"},
        {"status line without a code", "HTTP/1.1 OK\r\nContent-Length: 2\r\n\r\nok"},
        {"header line of a megabyte",
         "HTTP/1.1 200 OK\r\nX-Long: " + std::string(1 << 20, 'x') + "\r\nContent-Length: 2\r\n\r\nok"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WWWLoopbackServer server([&](const WWWLoopbackServer::Request&, const std::atomic<bool>&) { return c.answer; });
        WWW* request = CreateWWW(server.URL("/odd").c_str(), nullptr, -1, {});
        ASSERT_TRUE(WaitDone(*request));
        ASSERT_NE(nullptr, request->GetError());
        EXPECT_STREQ("The server returned a response the client cannot read.", request->GetError());
        EXPECT_EQ(-1011, static_cast<iPhoneWWW*>(request)->GetStatusCode());
        request->Release();
    }
}

TEST_F(PlayerWebRequest, ARefusedConnectionEndsWithAnError)
{
    const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    WWW* request = CreateWWW(url.c_str(), nullptr, -1, {});
    ASSERT_TRUE(WaitDone(*request));
    ASSERT_NE(nullptr, request->GetError());
    EXPECT_NE(std::string(), request->GetError());
    EXPECT_EQ(0u, request->GetSize());
    request->Release();
}

// Cancelling before any response: the transfer is over, the download never finished, no error;
// a wait returns at once. A request released while its server holds the answer lets go cleanly.
TEST_F(PlayerWebRequest, ACancelBeforeAnyResponseEndsTheTransferWithoutError)
{
    WWW* request = CreateWWW(m_Server.URL("/hold").c_str(), nullptr, -1, {});
    EXPECT_FALSE(request->IsDone());
    EXPECT_TRUE(request->Cancel());
    EXPECT_TRUE(request->IsTransferDone());
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->IsDownloadFinished());
    EXPECT_EQ(nullptr, request->GetError());
    request->WaitForCompletion();
    request->Release();

    WWW* released = CreateWWW(m_Server.URL("/hold").c_str(), nullptr, -1, {});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    released->Release();
}

// Only a caller's own method text is checked here (CreateWWW checks what it sends); a refused one
// sends nothing and is ended with its reason.
TEST(PlayerWebConnection, StartRefusesACustomMethodThatIsNoToken)
{
    StatusHelper status;
    HeaderMap headers;
    WebResponseTarget target{&status, &headers};
    DownloadHandlerBuffer download;
    WebConnection connection;
    EXPECT_EQ(WebConnection::kStartRefused, connection.Start("http://127.0.0.1:1/", -1, kRequestMethodCustom,
                                                             "GET /x HTTP/1.1\r\n", {}, nullptr, &download, &target,
                                                             false));
    EXPECT_FALSE(connection.Cancel()) << "no delegate was made";
    EXPECT_FALSE(download.IsDone());

    // Declared before the record, so that they outlive its connection thread's callbacks.
    StatusHelper otherStatus;
    HeaderMap otherHeaders;
    WebResponseTarget otherTarget{&otherStatus, &otherHeaders};
    WebConnection aborted;
    EXPECT_EQ(0, aborted.Start("http://127.0.0.1:1/", -1, kRequestMethodGet, "", {}, nullptr, nullptr, &otherTarget,
                               false));
    EXPECT_TRUE(aborted.Cancel());
    EXPECT_EQ(WebConnection::kStartRefused,
              aborted.Start("http://127.0.0.1:1/", -1, kRequestMethodGet, "", {}, nullptr, nullptr, &otherTarget, false));
    network::WaitForGlobalQueueIdle();
}

// A body the upload handler cannot read: nothing is sent and the request ends with that error
// instead of waiting forever.
TEST(PlayerWebConnection, AnUnreadableBodyEndsTheRecordWithItsError)
{
    class NoData : public UploadHandlerRaw
    {
    public:
        NoData() : UploadHandlerRaw("x", 1) {}
        int Read(void*, uint32_t, uint32_t) override { return -1; }
    } upload;
    StatusHelper status;
    HeaderMap headers;
    WebResponseTarget target{&status, &headers};
    DownloadHandlerBuffer download;
    WebConnection connection;
    EXPECT_EQ(WebConnection::kStartRefused, connection.Start("http://127.0.0.1:1/", -1, kRequestMethodPost, "", {},
                                                             &upload, &download, &target, false));
    EXPECT_EQ("The request body could not be read", connection.GetErrorText());
    EXPECT_TRUE(download.IsDone());
    EXPECT_TRUE(connection.IsFinished());
    connection.Wait();
}

namespace
{
// How the exit meets the transfer.
enum class ExitOrder
{
    ReleasedThenCleanup, // the request released, then the player's final clean-up, then the exit
    HeldAtCleanup,       // the request still held at the final clean-up, then the exit
    // The request held at the exit and the final clean-up run by an exit handler registered before
    // the first request, as the shell does at launch: it runs after the TLS library's own.
    CleanupAfterTheLibrarys,
};

// Reachable from here, so the leak check does not count the request a script would still hold.
struct ExitMidHandshakeState
{
    WWWStalledHandshakeServer server;
    WWW* heldRequest = nullptr;
};
ExitMidHandshakeState* gExitMidHandshake = nullptr;

// Exits 4 when the transfer was still connected.
void ExpectTransferClosed()
{
    if (!gExitMidHandshake->server.AwaitClientClosed(std::chrono::seconds(2))) std::_Exit(4);
}

void CleanupAfterTheLibrarysAtExit()
{
    ExpectTransferClosed();
    RunCleanupCallbacks();
}

// The player's exit while an HTTPS request is in its handshake: its final clean-up and the
// process's exit, with the TLS library's exit-time clean-up and the leak check. Exits 3 when the
// handshake never began.
[[noreturn]] void ExitMidHandshake(ExitOrder order)
{
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(name);
    gExitMidHandshake = new ExitMidHandshakeState();
    if (order == ExitOrder::CleanupAfterTheLibrarys) std::atexit(&CleanupAfterTheLibrarysAtExit);
    WWW* request = CreateWWW(gExitMidHandshake->server.URL().c_str(), nullptr, -1, {});
    if (!gExitMidHandshake->server.AwaitClientHello(std::chrono::seconds(20))) std::_Exit(3);
    if (order == ExitOrder::ReleasedThenCleanup)
        request->Release();
    else
        gExitMidHandshake->heldRequest = request;
    if (order != ExitOrder::CleanupAfterTheLibrarys)
    {
        RunCleanupCallbacks();
        ExpectTransferClosed();
    }
    std::exit(0);
}
} // namespace

// Exiting mid-transfer: the transfer is cancelled and its thread waited for before the TLS
// library's exit-time clean-up, whether its request was released just before or is still held,
// and whichever of the player's clean-up and the library's runs first (under the sanitizers a
// transfer meeting that clean-up is a use-after-free or a leak, and the child fails).
TEST(PlayerWebShutdown, ExitingMidHandshakeLeavesNoTransferRunning)
{
    const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
    // A forked child of a process with running threads can inherit a held lock and hang at exit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        const char* name;
        ExitOrder order;
    } cases[] = {
        {"released just before the clean-up", ExitOrder::ReleasedThenCleanup},
        {"still held at the clean-up", ExitOrder::HeldAtCleanup},
        {"still held at the exit, the clean-up after the library's", ExitOrder::CleanupAfterTheLibrarys},
    };
    for (const auto& c : cases)
        EXPECT_EXIT(ExitMidHandshake(c.order), testing::ExitedWithCode(0), "") << c.name;
    GTEST_FLAG_SET(death_test_style, savedStyle);
}

// Fifty requests at once, each on its own connection thread: every one gets its own answer, and
// every other one is cancelled or released while its transfer may still be running.
class PlayerWebRequestConcurrency : public PlayerWebRequest
{
};

TEST_F(PlayerWebRequestConcurrency, FiftyParallelRequestsGetTheirOwnAnswersWhileOthersAreDropped)
{
    constexpr int kCount = 50;
    std::vector<WWW*> requests;
    for (int i = 0; i < kCount; ++i)
    {
        const std::string body = "n=" + std::to_string(i);
        requests.push_back(CreateWWW(m_Server.URL("/echo").c_str(), reinterpret_cast<const uint8_t*>(body.data()),
                                     int(body.size()), {}));
    }
    for (int i = 1; i < kCount; i += 2)
    {
        if (i % 4 == 1) requests[size_t(i)]->Cancel();
        requests[size_t(i)]->Release();
        requests[size_t(i)] = nullptr;
    }
    for (int i = 0; i < kCount; i += 2)
    {
        WWW& request = *requests[size_t(i)];
        ASSERT_TRUE(WaitDone(request)) << i;
        EXPECT_EQ("POST x-tovra-version=5.3.5f1; n=" + std::to_string(i), Body(request)) << i;
        EXPECT_FALSE(request.GetResponseHeaders().empty()) << i;
        request.Release();
    }
}
