// Compiled on its own: the loopback server's header brings the TLS library's global UI type, which the
// engine's UI namespace would clash with in a batch.
// The game's web-service client against a loopback HTTP server over the player's own transport:
// the login's user id, one request at a time, the 5 s limit on fixed time, a late answer and the
// forms' fields in order; and what it reads of answers, whatever they hold.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Tovra/Tests/WWWLoopbackServer.h"
#include "Classes/Tovra/WWWTransferCallbacks.h"
#include "Classes/Tovra/WebConnection.h"
#include "Classes/Tovra/iPhoneWWW.h"
#include "Kits/Network/URLConnection.h"
#include "Managed/Game/Data/TextDataParser.h"
#include "Managed/Game/Data/WebRequestRunner.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/Time.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/WebRequest/WWW.h"

namespace
{
using Game::WebAccount;

// A runner that counts the answers handed to it.
class CountingRunner : public Game::WebRequestRunner
{
public:
    int32_t answers;
    void OnResponse(qorvax::Object*) override { ++answers; }
    QORVAX_CLASS(CountingRunner, Game::WebRequestRunner, "GameTests.dll", "GameTests", "CountingRunner")
    {
        c.Field("answers", &CountingRunner::answers);
        c.VirtualMethod("OnResponse", &CountingRunner::OnResponse);
    }
};
const game_tests::DeclareForTests<CountingRunner> kDeclaredWebServiceTests;

// One server for the suite: the login address is read once per process.
struct ServiceState
{
    std::mutex lock;
    std::string loginAnswer = "{}";
    // Requests to "/held" wait until this many of them may answer.
    std::atomic<int> heldReleased{0};
    std::atomic<int> heldArrived{0};
};
ServiceState& State()
{
    static ServiceState state;
    return state;
}

class WebService : public game_tests::GameWorld
{
protected:
    static void SetUpTestSuite()
    {
        s_Server = std::make_unique<WWWLoopbackServer>(
            [](const WWWLoopbackServer::Request& request, const std::atomic<bool>& stopping) {
                if (request.target == "/login")
                {
                    std::lock_guard<std::mutex> lock(State().lock);
                    return WWWLoopbackServer::Response(200, "OK", State().loginAnswer);
                }
                if (request.target == "/held")
                {
                    const int number = ++State().heldArrived;
                    while (State().heldReleased.load() < number && !stopping.load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    return WWWLoopbackServer::Response(200, "OK", "{\"held\":" + std::to_string(number) + "}");
                }
                return WWWLoopbackServer::Response(200, "OK", "{}");
            });
    }
    static void TearDownTestSuite() { s_Server.reset(); }

    void SetUp() override
    {
        GameWorld::SetUp();
        AddTextAsset(Game::Literals::kSettingsAsset,
                     std::string(Game::Literals::kSettingLoginUrl) + "=" + s_Server->URL("/login") + "\n" +
                         Game::Literals::kSettingEightValueUrl + "=" + s_Server->URL("/eight") + "\r\n" +
                         Game::Literals::kSettingFourValueUrl + "=" + s_Server->URL("/four") + "\n");
        m_PreviousFactory = GetWWWTransportFactory();
        SetWWWTransportFactory(&iPhoneWWW::Create);
        SetWWWTransferCallbacks(&GetWebConnectionCallbacks());
        m_Clock = std::make_unique<game_tests::EngineClock>();
        m_Clock->Time().SetFixedDeltaTime(0.5f);
        m_RequestsBefore = s_Server->Requests().size();
    }
    void TearDown() override
    {
        State().heldReleased = 1 << 20;
        network::WaitForGlobalQueueIdle();
        for (int i = 0; i < 5; ++i)
            Frame(0.0);
        SetWWWTransferCallbacks(nullptr);
        SetWWWTransportFactory(m_PreviousFactory);
        m_Clock.reset();
        GameWorld::TearDown();
    }

    // A frame of the given length: fixed steps catch up, the coroutines' waits run.
    void Frame(double seconds = 0.5)
    {
        m_Clock->Frame(seconds);
        while (m_Clock->Time().StepFixedClock())
        {
        }
        GetDelayedCallManager().Update(DelayedCallModeFrame);
    }
    // Frames until the condition holds, however long the transport takes; false after 30 s.
    template <class Condition> bool FramesUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame(0.0);
        }
        return true;
    }
    std::vector<WWWLoopbackServer::Request> NewRequests()
    {
        std::vector<WWWLoopbackServer::Request> all = s_Server->Requests();
        return std::vector<WWWLoopbackServer::Request>(all.begin() + long(m_RequestsBefore), all.end());
    }
    WebAccount* Account(const char* name = "Account")
    {
        return AddScript<WebAccount>(NewGameObject(name));
    }
    void SetLoginAnswer(const std::string& answer)
    {
        std::lock_guard<std::mutex> lock(State().lock);
        State().loginAnswer = answer;
    }

    static inline std::unique_ptr<WWWLoopbackServer> s_Server;
    std::unique_ptr<game_tests::EngineClock> m_Clock;
    WWWTransportFactory m_PreviousFactory = nullptr;
    size_t m_RequestsBefore = 0;
};

TEST_F(WebService, TheLoginKeepsTheUserIdOfItsAnswer)
{
    WebAccount* account = Account();
    EXPECT_EQ(WebAccount::get_Instance(), account);
    EXPECT_EQ(qorvax::StringToUTF8(WebAccount::get_Url()), s_Server->URL("/login"));
    SetLoginAnswer("{\"userId\":12345,\"level\":3}");
    account->Login(qorvax::StringNew("ann"), qorvax::StringNew("secret"));
    EXPECT_TRUE(account->LoginBusy);
    account->Login(qorvax::StringNew("bob"), qorvax::StringNew("other"));
    ASSERT_TRUE(FramesUntil([&] { return !account->LoginBusy; }));
    ASSERT_NE(account->get_Uid(), nullptr);
    EXPECT_EQ(qorvax::StringToUTF8(account->get_Uid()), "12345");
    const auto requests = NewRequests();
    ASSERT_EQ(requests.size(), 1u) << "the login while one was pending sent nothing";
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "login1=ann&login2=ann&login3=secret");

    // An answer without an id keeps the one there, and says so.
    SetLoginAnswer("{\"level\":3}");
    managed_api_tests::ManagedApiLogRecorder log;
    account->Login(qorvax::StringNew("ann"), qorvax::StringNew("secret"));
    ASSERT_TRUE(FramesUntil([&] { return !account->LoginBusy; }));
    EXPECT_EQ(qorvax::StringToUTF8(account->get_Uid()), "12345");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].message.find("the login answer is ignored: it has no user id"), std::string::npos);
    EXPECT_EQ(log.Entries()[0].message.find("secret"), std::string::npos);

    // The account that woke last is the one the requests use.
    WebAccount* second = Account("Second Account");
    EXPECT_EQ(WebAccount::get_Instance(), second);
}

TEST_F(WebService, FormsCarryTheUserIdFirstThenTheirValuesInOrder)
{
    WebAccount* account = Account();
    account->Uid = qorvax::StringNew("u7");
    auto* eight = AddScript<Game::EightValueRequest>(NewGameObject("Eight"));
    auto* four = AddScript<Game::FourValueRequest>(NewGameObject("Four"));
    eight->Send(1, -2, 3, 40, 5, 600, 7, -8);
    four->Send(11, 12, -13, 14, 15, 16);
    ASSERT_TRUE(FramesUntil([&] { return !eight->Busy && !four->Busy; }));
    auto requests = NewRequests();
    ASSERT_EQ(requests.size(), 2u);
    std::sort(requests.begin(), requests.end(), [](const auto& a, const auto& b) { return a.target < b.target; });
    EXPECT_EQ(requests[0].target, "/eight");
    EXPECT_EQ(requests[0].body, "userId=u7&ev1=1&ev2=-2&ev3=3&ev4=40&ev5=5&ev6=600&ev7=7&ev8=-8");
    EXPECT_EQ(requests[1].target, "/four");
    EXPECT_EQ(requests[1].body, "userId=u7&fv1=11&fv2=tovra&fv3=12&fv4=-13&fv5=14");
    EXPECT_EQ(eight->StartTime, 0.0f);
}

TEST_F(WebService, OneRequestAtATimeFor5SecondsOfFixedTimeAndALateAnswerLeavesTheNewerOne)
{
    auto* runner = AddScript<CountingRunner>(NewGameObject("Runner"));
    const std::string held = s_Server->URL("/held");
    State().heldArrived = 0;
    State().heldReleased = 0;
    runner->Send(qorvax::StringNew(held));
    const float sent = TovraEngine::Time::get_fixedTime();
    EXPECT_EQ(runner->StartTime, sent);
    runner->Send(qorvax::StringNew(held));
    ASSERT_TRUE(FramesUntil([] { return State().heldArrived.load() == 1; }));
    // Ten fixed steps of 0.5 s: exactly 5.0 s after the send it still counts as pending.
    while (TovraEngine::Time::get_fixedTime() - sent < 5.0f)
        Frame(0.5);
    EXPECT_EQ(TovraEngine::Time::get_fixedTime() - sent, 5.0f);
    EXPECT_TRUE(runner->IsBusy());
    Frame(0.5);
    EXPECT_FALSE(runner->IsBusy());
    EXPECT_EQ(runner->StartTime, 0.0f);
    EXPECT_EQ(NewRequests().size(), 1u) << "the second send while pending sent nothing";

    // A newer request, then the first one's late answer: the newer one stays pending.
    runner->Send(qorvax::StringNew(held));
    const float resent = runner->StartTime;
    ASSERT_TRUE(FramesUntil([] { return State().heldArrived.load() == 2; }));
    State().heldReleased = 1;
    ASSERT_TRUE(FramesUntil([&] { return runner->answers == 1; })) << "the late answer still reaches OnResponse";
    EXPECT_TRUE(runner->Busy);
    EXPECT_EQ(runner->StartTime, resent);
    State().heldReleased = 2;
    ASSERT_TRUE(FramesUntil([&] { return !runner->Busy; }));
    EXPECT_EQ(runner->answers, 2);
    EXPECT_EQ(runner->StartTime, 0.0f);
}

TEST_F(WebService, WhatTheClientReadsOfAnswers)
{
    struct Case
    {
        const char* answer;
        const char* uid;      // none: ignored
        const char* problem;  // what the log says
    };
    const Case cases[] = {
        {"{\"userId\":12345}", "12345", ""},
        {"{\"userId\":\"ab c\"}", "ab c", ""},
        {"{\"userId\":-7,\"userId\":8}", "8", ""},
        {"{\"level\":1}", nullptr, "it has no user id"},
        {"{\"userId\":null}", nullptr, "it has no user id"},
        {"{\"userId\":[1]}", nullptr, "it has no user id"},
        {"{\"userId\":true}", nullptr, "it has no user id"},
        {"[1,2]", nullptr, "it is no object"},
        {"12345", nullptr, "it is no object"},
        {"", nullptr, "its text is damaged"},
        {"{\"userId\":", nullptr, "its text is damaged"},
        {"nonsense", nullptr, "it is no object"},
    };
    for (const Case& c : cases)
    {
        std::string problem;
        qorvax::String* uid = Game::WebAnswer::UserIdOf(qorvax::StringNew(std::string(c.answer)), problem);
        if (c.uid == nullptr)
            EXPECT_EQ(uid, nullptr) << c.answer;
        else
            EXPECT_EQ(uid != nullptr ? qorvax::StringToUTF8(uid) : "(none)", c.uid) << c.answer;
        EXPECT_EQ(problem, c.problem) << c.answer;
    }
    auto* answer = qorvax::DownCast<Game::StoredValueMap>(Game::TextDataParser::Deserialize(
        qorvax::StringNew(std::string("{\"zero\":0,\"two\":2,\"text\":\"41\",\"bad\":\"x\"}"))));
    EXPECT_EQ(WebAccount::GetInt(answer, qorvax::StringNew("missing")), 0);
    EXPECT_EQ(WebAccount::GetInt(answer, qorvax::StringNew("text")), 41);
    EXPECT_FALSE(WebAccount::GetBool(answer, qorvax::StringNew("zero")));
    EXPECT_TRUE(WebAccount::GetBool(answer, qorvax::StringNew("two")));
    EXPECT_FALSE(WebAccount::GetBool(answer, qorvax::StringNew("missing")));
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { WebAccount::GetInt(answer, qorvax::StringNew("bad")); }),
              "System.FormatException");
}
} // namespace
