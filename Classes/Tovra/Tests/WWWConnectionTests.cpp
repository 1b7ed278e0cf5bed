#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "Classes/Tovra/Tests/WWWLoopbackServer.h"
#include "Classes/Tovra/Tests/WWWTransferTestRecord.h"
#include "Classes/Tovra/WWWConnection.h"
#include "Kits/Network/URLConnection.h"
#include "Kits/UIKit/SystemLog.h"

namespace
{
std::string Routes(const WWWLoopbackServer::Request& request, const std::atomic<bool>& stopping)
{
    const std::string path = request.target.substr(0, request.target.find('?'));
    if (path == "/ok")
        return WWWLoopbackServer::Response(200, "OK", "hello");
    if (path == "/missing")
        return WWWLoopbackServer::Response(404, "Not Found", "gone");
    if (path == "/choices")
        return WWWLoopbackServer::Response(300, "Multiple Choices", "pick");
    if (path == "/chunked")
        return WWWLoopbackServer::Response(200, "OK", "5\r\nhello\r\n0\r\n\r\n", {"Transfer-Encoding: chunked"}, false);
    if (path == "/empty")
        return WWWLoopbackServer::Response(200, "OK", "");
    if (path == "/redirect")
        return WWWLoopbackServer::Response(302, "Found", "moved", {"Location: /ok"});
    if (path == "/echo")
    {
        auto length = request.headers.find("content-length");
        return WWWLoopbackServer::Response(200, "OK", request.method + " " +
                                                          (length == request.headers.end() ? "none" : length->second) +
                                                          " " + request.body);
    }
    if (path == "/auth")
    {
        auto authorization = request.headers.find("authorization");
        if (authorization != request.headers.end() && authorization->second == "Basic dXNlcjpzZWNyZXQ=")
            return WWWLoopbackServer::Response(200, "OK", "welcome");
        return WWWLoopbackServer::Response(401, "Unauthorized", "who?", {"WWW-Authenticate: Basic realm=\"tovra\""});
    }
    if (path == "/hold")
    {
        while (!stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return WWWLoopbackServer::Response(200, "OK", "late");
    }
    return WWWLoopbackServer::Response(500, "Internal Server Error", "");
}

class WWWConnectionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The servers are on the loopback address: a proxy from the environment would stand between.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        m_SavedCallbacks = GetWWWTransferCallbacks();
        SetWWWTransferCallbacks(&WWWTransferTestRecord::kCallbacks);
        network::SetAdditionalTrustedAuthorities(WWWTestCertificates::Get().authorityCert);
        uikit::SetSystemLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_LogLock);
            m_Log.push_back(line);
        });
    }
    void TearDown() override
    {
        network::WaitForGlobalQueueIdle();
        SetWWWTransferCallbacks(m_SavedCallbacks);
        network::SetAdditionalTrustedAuthorities({});
        uikit::SetSystemLogSink(nullptr);
        uikit::SetAssertionHandler(nullptr);
        WWWConnectionDelegateClassName = "TovraWWWConnectionDelegate";
        WWWRequestProviderClassName = "TovraWWWRequestDefaultProvider";
    }

    // Runs one request to its end.
    static void Fetch(WWWTransferTestRecord& record, const std::string& url, const char* method = "GET",
                      const char* body = nullptr, int32_t length = 0, int manualRedirect = 0,
                      const uikit::NSDictionary* headers = nullptr)
    {
        TovraWWWConnectionDelegate* connection = WWWConnectionCreate(&record, method, headers, url.c_str());
        ASSERT_NE(connection, nullptr);
        WWWConnectionStart(connection, body, length, manualRedirect);
        WWWConnectionWait(connection);
        EXPECT_EQ(WWWConnectionIsDone(connection), 1);
        WWWConnectionDestroy(connection);
        network::WaitForGlobalQueueIdle();
    }

    static WWWTransferTestRecord::Event First(const WWWTransferTestRecord& record, const std::string& kind)
    {
        for (const auto& e : record.Events())
            if (e.kind == kind)
                return e;
        ADD_FAILURE() << "no " << kind << " event";
        return {};
    }

    std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> lock(m_LogLock);
        return m_Log;
    }

    std::mutex m_LogLock;
    const WWWTransferCallbacks* m_SavedCallbacks = nullptr;
    std::vector<std::string> m_Log;
};

using WWWConnection = WWWConnectionFixture;

TEST_F(WWWConnection, SuccessReportsResponseDataAndFinishWithTheEngineHeaders)
{
    WWWLoopbackServer server(Routes);
    WWWTransferTestRecord record;
    uikit::NSDictionary headers({{"X-Tovra-Version", std::make_shared<uikit::NSString>("5.3.5f1")}});
    Fetch(record, server.URL("/ok"), "GET", nullptr, 0, 0, &headers);

    EXPECT_EQ(record.Kinds(), "response data finished");
    auto response = First(record, "response");
    EXPECT_EQ(response.number, 200);
    EXPECT_EQ(response.length, 5);
    EXPECT_TRUE(response.text.starts_with("Status: HTTP/1.1 200 no error\n")) << response.text;
    EXPECT_NE(response.text.find("\nContent-Length: 5\n"), std::string::npos) << response.text;
    EXPECT_EQ(record.Data(), "hello");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].headers.at("x-tovra-version"), "5.3.5f1");
}

TEST_F(WWWConnection, ErrorStatusGivesErrorThenResponseThenData)
{
    WWWLoopbackServer server(Routes);
    WWWTransferTestRecord record;
    Fetch(record, server.URL("/missing"));

    EXPECT_EQ(record.Kinds(), "error response data finished");
    auto error = First(record, "error");
    EXPECT_EQ(error.number, 404);
    EXPECT_EQ(error.text, "not found");
    auto response = First(record, "response");
    EXPECT_EQ(response.number, 404);
    EXPECT_TRUE(response.text.starts_with("Status: HTTP/1.1 404 not found\n")) << response.text;
    EXPECT_EQ(record.Data(), "gone");
}

TEST_F(WWWConnection, ExpectedLengthIsZeroWhenUnknownEmptyOrRedirection)
{
    struct Case
    {
        const char* path;
        int status;
        int64_t length;
        const char* data;
    };
    const Case cases[] = {
        {"/ok", 200, 5, "hello"},
        {"/choices", 300, 0, "pick"},
        {"/chunked", 200, 0, "hello"},
        {"/empty", 200, 0, ""},
    };
    WWWLoopbackServer server(Routes);
    for (const Case& c : cases)
    {
        WWWTransferTestRecord record;
        Fetch(record, server.URL(c.path));
        auto response = First(record, "response");
        EXPECT_EQ(response.number, c.status) << c.path;
        EXPECT_EQ(response.length, c.length) << c.path;
        EXPECT_EQ(record.Data(), c.data) << c.path;
        for (const auto& e : record.Events())
        {
            if (e.kind == "data")
            {
                EXPECT_EQ(e.length, c.length) << c.path;
            }
        }
    }
}

TEST_F(WWWConnection, ContentLengthIsSentOnlyWithABody)
{
    struct Case
    {
        const char* body;
        int32_t length;
        const char* seen;
    };
    const Case cases[] = {
        {"abc", 3, "POST 3 abc"},
        {"abc", 0, "POST none "},
        {nullptr, 0, "POST none "},
    };
    WWWLoopbackServer server(Routes);
    for (const Case& c : cases)
    {
        WWWTransferTestRecord record;
        Fetch(record, server.URL("/echo"), "POST", c.body, c.length);
        EXPECT_EQ(record.Data(), c.seen);
        int64_t sent = 0;
        for (const auto& e : record.Events())
            if (e.kind == "sent")
            {
                sent = e.number;
                EXPECT_EQ(e.length, c.length);
            }
        EXPECT_EQ(sent, c.length);
    }
}

TEST_F(WWWConnection, RedirectsAreFollowedUnlessHandledManually)
{
    WWWLoopbackServer server(Routes);
    {
        WWWTransferTestRecord record;
        Fetch(record, server.URL("/redirect"));
        EXPECT_EQ(record.Kinds(), "response data finished");
        EXPECT_EQ(First(record, "response").number, 200);
        EXPECT_EQ(record.Data(), "hello");
    }
    {
        WWWTransferTestRecord record;
        Fetch(record, server.URL("/redirect"), "GET", nullptr, 0, 1);
        EXPECT_EQ(record.Kinds(), "response");
        auto response = First(record, "response");
        EXPECT_EQ(response.number, 302);
        EXPECT_EQ(response.length, 0);
        EXPECT_NE(response.text.find("\nLocation: " + server.URL("/ok") + "\n"), std::string::npos) << response.text;
    }
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/redirect");
    EXPECT_EQ(requests[1].target, "/ok");
    EXPECT_EQ(requests[2].target, "/redirect");
}

TEST_F(WWWConnection, URLCredentialsAreOfferedOnceAndOnlyOverHTTPS)
{
    struct Case
    {
        bool tls;
        const char* userInfo;
        size_t requests;
        bool authorizedSecond;
        int64_t error; // 0: succeeds
    };
    const Case cases[] = {
        {true, "user:secret", 2, true, 0},
        {true, "user:wrong", 2, true, network::NSURLErrorUserCancelledAuthentication},
        {true, "user:", 1, false, network::NSURLErrorUserCancelledAuthentication},
        {false, "user:secret", 1, false, network::NSURLErrorUserCancelledAuthentication},
    };
    const auto& certificates = WWWTestCertificates::Get();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.tls ? "https " : "http ") + c.userInfo);
        WWWLoopbackServer server(Routes, c.tls ? certificates.serverCert : "", c.tls ? certificates.serverKey : "");
        WWWTransferTestRecord record;
        Fetch(record, server.URL("/auth?x=1#part", c.userInfo));
        if (c.error == 0)
        {
            EXPECT_EQ(record.Kinds(), "response data finished");
            EXPECT_EQ(record.Data(), "welcome");
        }
        else
        {
            EXPECT_TRUE(record.Kinds().ends_with("error finished")) << record.Kinds();
            EXPECT_EQ(record.Events().back().kind, "finished");
            auto errors = record.Events();
            EXPECT_EQ(errors[errors.size() - 2].number, c.error);
        }
        auto requests = server.Requests();
        ASSERT_EQ(requests.size(), c.requests);
        EXPECT_FALSE(requests[0].Has("authorization"));
        for (const auto& request : requests)
            EXPECT_EQ(request.target, "/auth?x=1");
        if (c.requests > 1)
        {
            EXPECT_EQ(requests[1].Has("authorization"), c.authorizedSecond);
        }
    }
    for (const std::string& line : Log())
    {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("wrong"), std::string::npos) << line;
    }
}

TEST_F(WWWConnection, PlainHTTPIsWarnedAboutWhateverTheSchemeCase)
{
    WWWLoopbackServer server(Routes);
    std::string url = server.URL("/ok");
    url.replace(0, 4, "HTTP");
    WWWTransferTestRecord record;
    Fetch(record, url);
    EXPECT_EQ(record.Data(), "hello");
    auto log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("You are using download over http."), std::string::npos);
}

TEST_F(WWWConnection, AbortEndsTheRequestAndWaitReturnsAtOnce)
{
    WWWTransferTestRecord record;
    {
        WWWLoopbackServer server(Routes);
        TovraWWWConnectionDelegate* connection = WWWConnectionCreate(&record, "GET", nullptr, server.URL("/hold").c_str());
        WWWConnectionStart(connection, nullptr, 0, 0);
        while (server.Requests().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        WWWConnectionAbort(connection);
        EXPECT_EQ(WWWConnectionIsDone(connection), 1);
        WWWConnectionWait(connection);
        WWWConnectionDestroy(connection);
        network::WaitForGlobalQueueIdle();
    }
    EXPECT_EQ(record.Kinds(), "");
}

// Lets go of itself slowly, as a transfer thread still winding down after its cancel would.
class SlowToLetGoWWWDelegate : public TovraWWWConnectionDelegate
{
public:
    ~SlowToLetGoWWWDelegate() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        letGo = true;
    }
    static inline std::atomic<bool> letGo{false};
};

// Destroyed mid-handshake, the connection returns only once its transfer has ended: the thread has
// closed the connection and let go of the delegate, and nothing reached the record.
TEST_F(WWWConnection, DestroyMidHandshakeReturnsOnceTheTransferHasEnded)
{
    RegisterWWWConnectionDelegateClass("SlowToLetGoWWWDelegate", []() -> std::shared_ptr<TovraWWWConnectionDelegate> {
        return std::make_shared<SlowToLetGoWWWDelegate>();
    });
    WWWConnectionDelegateClassName = "SlowToLetGoWWWDelegate";
    WWWStalledHandshakeServer server;
    WWWTransferTestRecord record;
    TovraWWWConnectionDelegate* connection = WWWConnectionCreate(&record, "GET", nullptr, server.URL().c_str());
    ASSERT_NE(connection, nullptr);
    WWWConnectionStart(connection, nullptr, 0, 0);
    ASSERT_TRUE(server.AwaitClientHello(std::chrono::seconds(20)));
    SlowToLetGoWWWDelegate::letGo = false;
    WWWConnectionDestroy(connection);
    EXPECT_TRUE(SlowToLetGoWWWDelegate::letGo);
    EXPECT_TRUE(server.AwaitClientClosed(std::chrono::seconds(2)));
    EXPECT_EQ(record.Kinds(), "");
}

TEST_F(WWWConnection, UntrustedCertificateIsRefused)
{
    const auto& certificates = WWWTestCertificates::Get();
    for (const char* delegateClass : {"TovraWWWConnectionDelegate", "TovraWWWConnectionSelfSignedCertDelegate"})
    {
        SCOPED_TRACE(delegateClass);
        WWWConnectionDelegateClassName = delegateClass;
        WWWLoopbackServer server(Routes, certificates.selfSignedCert, certificates.selfSignedKey);
        WWWTransferTestRecord record;
        Fetch(record, server.URL("/ok"));
        EXPECT_EQ(record.Kinds(), "error finished");
        EXPECT_EQ(First(record, "error").number, network::NSURLErrorServerCertificateUntrusted);
        EXPECT_TRUE(server.Requests().empty());
    }
}

TEST_F(WWWConnection, MalformedRequestFailsBeforeAnythingIsSent)
{
    struct Case
    {
        const char* method;
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"GE T", "X-Fine", "1"},
        {"GET\r\nX-Injected: 1", "X-Fine", "1"},
        {"GET", "X-Bad\r\nX-Injected", "1"},
        {"GET", "X-Fine", "1\r\nX-Injected: 1"},
        {"GET", "X-Fine", "1\nX-Injected: 1"},
    };
    WWWLoopbackServer server(Routes);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method + std::string(" ") + c.name + ": " + c.value);
        uikit::NSDictionary headers({{c.name, std::make_shared<uikit::NSString>(c.value)}});
        WWWTransferTestRecord record;
        Fetch(record, server.URL("/ok"), c.method, nullptr, 0, 0, &headers);
        EXPECT_EQ(record.Kinds(), "error finished");
        EXPECT_EQ(First(record, "error").number, network::NSURLErrorBadURL);
    }
    EXPECT_TRUE(server.Requests().empty());
}

class CountingWWWDelegate : public TovraWWWConnectionDelegate
{
public:
    static inline std::atomic<int> made{0};
};

class EchoingWWWRequestProvider : public TovraWWWRequestProvider
{
public:
    network::NSMutableURLRequestRef allocRequestForHTTPMethod(const std::string& method, const network::NSURLRef& url,
                                                              const uikit::NSDictionary*) override
    {
        auto request = std::make_shared<network::NSMutableURLRequest>();
        request->URL = url->URLByResolving("/echo");
        request->HTTPMethod = method;
        return request;
    }
};

TEST_F(WWWConnection, ClassNamesChooseAmongRegisteredClasses)
{
    struct Failure
    {
        std::string condition, file;
        int line;
    };
    std::vector<Failure> failures;
    uikit::SetAssertionHandler(
        [&](const char* condition, const char* file, int line) { failures.push_back({condition, file, line}); });

    WWWConnectionDelegateClassName = "NoSuchDelegate";
    EXPECT_EQ(WWWConnectionCreate(nullptr, "GET", nullptr, "https://127.0.0.1/"), nullptr);
    WWWConnectionDelegateClassName = "TovraWWWConnectionDelegate";
    WWWRequestProviderClassName = "NoSuchProvider";
    EXPECT_EQ(WWWConnectionCreate(nullptr, "GET", nullptr, "https://127.0.0.1/"), nullptr);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].condition, "You MUST subclass TovraWWWConnectionDelegate");
    EXPECT_EQ(failures[0].file, "Classes/Tovra/WWWConnection");
    EXPECT_EQ(failures[0].line, 90);
    EXPECT_EQ(failures[1].condition, "You MUST implement TovraWWWRequestProvider protocol");
    EXPECT_EQ(failures[1].line, 103);

    static EchoingWWWRequestProvider provider;
    RegisterWWWConnectionDelegateClass("CountingWWWDelegate", []() -> std::shared_ptr<TovraWWWConnectionDelegate> {
        ++CountingWWWDelegate::made;
        return std::make_shared<CountingWWWDelegate>();
    });
    RegisterWWWRequestProviderClass("EchoingWWWRequestProvider", &provider);
    WWWConnectionDelegateClassName = "CountingWWWDelegate";
    WWWRequestProviderClassName = "EchoingWWWRequestProvider";
    WWWLoopbackServer server(Routes);
    WWWTransferTestRecord record;
    Fetch(record, server.URL("/ok"), "PUT");
    EXPECT_EQ(CountingWWWDelegate::made.load(), 1);
    EXPECT_EQ(record.Data(), "PUT none ");
}

// Records the answer a delegate gives to a challenge.
struct WWWChallengeAnswer : network::NSURLAuthenticationChallengeSender
{
    std::string answer;
    network::NSURLCredential credential;
    void useCredential(const network::NSURLCredential& c) override
    {
        answer = "credential";
        credential = c;
    }
    void continueWithoutCredential() override { answer = "without"; }
    void cancelAuthenticationChallenge() override { answer = "cancel"; }
    void performDefaultHandling() override { answer = "default"; }
};

TEST_F(WWWConnection, SelfSignedDelegateTrustsOnlyConfiguredCertificates)
{
    auto delegate = std::make_shared<TovraWWWConnectionSelfSignedCertDelegate>();
    auto connection = network::NSURLConnection::connectionWithRequest(nullptr, nullptr);
    auto challengeOf = [](const char* method, WWWChallengeAnswer& sender) {
        network::NSURLAuthenticationChallenge challenge;
        challenge.protectionSpace.authenticationMethod = method;
        challenge.protectionSpace.protocol = "https";
        challenge.sender = &sender;
        return challenge;
    };
    {
        WWWChallengeAnswer sender;
        auto challenge = challengeOf(network::NSURLAuthenticationMethodServerTrust, sender);
        EXPECT_TRUE(delegate->handleAuthenticationChallenge(*connection, challenge));
        EXPECT_EQ(sender.answer, "default");
    }
    const std::string pinned = WWWTestCertificates::Get().selfSignedCert;
    SetSelfSignedCertTrustedCertificates(pinned);
    {
        WWWChallengeAnswer sender;
        auto challenge = challengeOf(network::NSURLAuthenticationMethodServerTrust, sender);
        EXPECT_TRUE(delegate->handleAuthenticationChallenge(*connection, challenge));
        EXPECT_EQ(sender.answer, "credential");
        ASSERT_NE(sender.credential.trust, nullptr);
        EXPECT_EQ(sender.credential.trust->anchorsPEM, pinned);
    }
    {
        WWWChallengeAnswer sender;
        auto challenge = challengeOf(network::NSURLAuthenticationMethodHTTPBasic, sender);
        EXPECT_FALSE(delegate->handleAuthenticationChallenge(*connection, challenge));
        EXPECT_EQ(sender.answer, "");
    }
    SetSelfSignedCertTrustedCertificates({});
}

class WWWConnectionConcurrency : public WWWConnectionFixture
{
};

TEST_F(WWWConnectionConcurrency, FiftyParallelRequestsEachGetTheirOwnAnswer)
{
    constexpr int kRequests = 50;
    WWWLoopbackServer server(Routes);
    std::vector<std::unique_ptr<WWWTransferTestRecord>> records;
    std::vector<TovraWWWConnectionDelegate*> connections;
    std::vector<std::string> bodies;
    for (int i = 0; i < kRequests; ++i)
        bodies.push_back("request " + std::to_string(i));
    for (int i = 0; i < kRequests; ++i)
    {
        records.push_back(std::make_unique<WWWTransferTestRecord>());
        connections.push_back(WWWConnectionCreate(records.back().get(), "POST", nullptr, server.URL("/echo").c_str()));
        WWWConnectionStart(connections.back(), bodies[i].data(), int32_t(bodies[i].size()), 0);
    }
    for (int i = 0; i < kRequests; ++i)
    {
        WWWConnectionWait(connections[i]);
        EXPECT_EQ(WWWConnectionIsDone(connections[i]), 1);
        WWWConnectionDestroy(connections[i]);
    }
    network::WaitForGlobalQueueIdle();
    for (int i = 0; i < kRequests; ++i)
    {
        EXPECT_EQ(records[i]->Kinds(), "response data finished") << i;
        EXPECT_EQ(records[i]->Data(), "POST " + std::to_string(bodies[i].size()) + " " + bodies[i]) << i;
    }
    EXPECT_EQ(server.Requests().size(), size_t(kRequests));
}

TEST_F(WWWConnectionConcurrency, WaitNeverReturnsBeforeTheConnectionIsDone)
{
    // Waiters race the thread that finishes the connection; none may see "waited but not done".
    constexpr int kWaiters = 4;
    WWWTransferTestRecord record;
    std::atomic<int> early{0};
    for (int round = 0; round < 500; ++round)
    {
        TovraWWWConnectionDelegate* connection = WWWConnectionCreate(&record, "GET", nullptr, "http://127.0.0.1:1/");
        ASSERT_NE(connection, nullptr);
        std::atomic<int> ready{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < kWaiters; ++i)
            waiters.emplace_back([&] {
                ready.fetch_add(1);
                while (ready.load() <= kWaiters)
                {
                }
                WWWConnectionWait(connection);
                if (!WWWConnectionIsDone(connection))
                    early.fetch_add(1);
            });
        while (ready.load() < kWaiters)
        {
        }
        ready.fetch_add(1);
        WWWConnectionAbort(connection);
        for (std::thread& waiter : waiters)
            waiter.join();
        WWWConnectionDestroy(connection);
    }
    EXPECT_EQ(early.load(), 0);
}
} // namespace
