#include <gtest/gtest.h>

#include <string>

#include "Platform/iOS/PlatformLayer.h"
#include "Platform/iOS/PlatformTime.h"
#include "Platform/iOS/PreferenceStore.h"
#include "Platform/iOS/UsageReportHook.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/PlayerShellServices.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/WebRequest/HardwareInfoReporter.h"
#include "Runtime/WebRequest/Tests/ScriptedWWW.h"

using namespace webrequest_tests;

namespace
{
const char kReportHost[] = "127.0.0.1:4443";
const char kSharedText[] = "0123456789abcdefghijklmnopqr";

// A transport that counts what it is asked to send, over the scripted requests.
struct CountingTransport
{
    static inline int made = 0;
    static inline ScriptedWWW* last = nullptr;
    static WWW* Make(const char* url, const uint8_t* body, int bodyLength, const WWWHeaders& headers, uint32_t crc)
    {
        ++made;
        return last = new ScriptedWWW(url, body, bodyLength, headers, crc);
    }
};

struct TestClock
{
    static inline uint64_t seconds = 0;
};

// The report as the player wires it: its filler installed, player settings with analytics on, a
// clock in whole seconds, and sending on towards a loopback host.
class HardwareReportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        PrefsDeleteKey("StatsDone");
        PlayerSettings::InitializeClass();
        m_PreviousSettings = GetGlobalManagerSlot(kPlayerSettings);
        m_Settings = NewObjectWithLabel<PlayerSettings>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(m_Settings);
        m_Settings->submitAnalytics = true;
        m_Settings->bundleIdentifier = "com.example.game";
        SetGlobalManagerSlot(kPlayerSettings, m_Settings);

        TestClock::seconds = 1000;
        m_Layer = GetDefaultPlatformLayer();
        m_Layer.GetTicks = [] { return TestClock::seconds; };
        m_Layer.GetTimebase = [](uint32_t* numerator, uint32_t* denominator) {
            *numerator = 1000000000; // one tick is a second
            *denominator = 1;
            return true;
        };
        SetPlatformLayer(&m_Layer);
        GetTimeSinceStartup();

        m_PreviousFactory = GetWWWTransportFactory();
        CountingTransport::made = 0;
        CountingTransport::last = nullptr;
        SetWWWTransportFactory(&CountingTransport::Make);
        // The test program's start-up ran the engine's init callbacks, which installed the report.
        ASSERT_NE(GetPlayerShellServices().buildHardwareReport, nullptr);
        ASSERT_TRUE(SetUsageReportDestination(kReportHost, kSharedText));
        SetUsageReportSendingEnabled(true);
    }
    void TearDown() override
    {
        GetHardwareInfoReporter().ReleaseRequests();
        m_Reporter.ReleaseRequests();
        UnregisterHardwareInfoReporter();
        SetUsageReportSendingEnabled(false);
        SetUsageReportDestination(nullptr, nullptr);
        SetWWWTransportFactory(m_PreviousFactory);
        SetPlatformLayer(nullptr);
        SetGlobalManagerSlot(kPlayerSettings, m_PreviousSettings);
        Object::DeleteObjectNow(m_Settings);
        PrefsDeleteKey("StatsDone");
    }
    static std::string SentBody(ScriptedWWW* request)
    {
        return std::string(request->GetSentBody().begin(), request->GetSentBody().end());
    }

    // A reporter of the test's own where the process-wide one would keep what the test received.
    HardwareInfoReporter m_Reporter;
    PlatformLayer m_Layer;
    PlayerSettings* m_Settings = nullptr;
    Object* m_PreviousSettings = nullptr;
    WWWTransportFactory m_PreviousFactory = nullptr;
};
} // namespace

TEST(HardwareInfoReporter, StartsEmptyAndKeepsTheFirstIdentifier)
{
    HardwareInfoReporter reporter;
    EXPECT_TRUE(reporter.GetAdvertisingIdentifier().empty());
    EXPECT_EQ(reporter.GetAdvertisingTrackingEnabled(), 0);
    EXPECT_EQ(reporter.HardwareReportRequest(), nullptr);
    EXPECT_EQ(reporter.UpdateReportRequest(), nullptr);

    reporter.OnAdsIdReceived("first", true, "no network");
    EXPECT_TRUE(reporter.GetAdvertisingIdentifier().empty());
    reporter.OnAdsIdReceived("first", true, "");
    reporter.OnAdsIdReceived("second", false, nullptr);
    EXPECT_EQ(reporter.GetAdvertisingIdentifier(), "first");
    EXPECT_EQ(reporter.GetAdvertisingTrackingEnabled(), 0);
}

TEST_F(HardwareReportTest, GraphicsStartUpSendsTheHardwareReportOncePerInstallation)
{
    GetPlayerShellServices().buildHardwareReport();
    ASSERT_EQ(CountingTransport::made, 1);
    ScriptedWWW* sent = CountingTransport::last;
    EXPECT_EQ(sent->GetSentUrl(), "https://127.0.0.1:4443/HWStats.cgi");
    EXPECT_EQ(sent->GetSentHeaders().at("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent->GetSentHeaders().at("X-Tovra-Version"), "5.3.5f1");
    const std::string body = SentBody(sent);
    const HardwareReportFacts facts = GatherHardwareReportFacts();
    EXPECT_EQ(body, BuildHardwareReportBody(facts, ComputeHardwareReportHash(facts, kSharedText)));
    EXPECT_NE(body.find("&appId=com.example.game&"), std::string::npos);
    EXPECT_EQ(GetHardwareInfoReporter().HardwareReportRequest(), sent);
    EXPECT_EQ(PrefsGetString("StatsDone", ""), "yes");
    EXPECT_EQ(GetRegisteredHardwareInfoReporter(), &GetHardwareInfoReporter());

    // "StatsDone" holds for later launches.
    GetPlayerShellServices().buildHardwareReport();
    EXPECT_EQ(CountingTransport::made, 1);

    // Clean-up lets go of the request and of the registration.
    EXPECT_EQ(LiveScriptedRequests().load(), 1);
    GetPlayerShellServices().releaseHardwareReport();
    EXPECT_EQ(LiveScriptedRequests().load(), 0);
    EXPECT_EQ(GetRegisteredHardwareInfoReporter(), nullptr);
}

TEST_F(HardwareReportTest, NothingIsSentWhenAnyConditionFails)
{
    struct Case
    {
        const char* name;
        void (*arrange)(PlayerSettings&);
    };
    const Case cases[] = {
        {"no host", [](PlayerSettings&) { SetUsageReportDestination("", nullptr); }},
        {"sending off", [](PlayerSettings&) { SetUsageReportSendingEnabled(false); }},
        {"analytics off", [](PlayerSettings& settings) { settings.submitAnalytics = false; }},
        {"done before", [](PlayerSettings&) { WriteBoolPreference("StatsDone", true); }},
    };
    for (const Case& c : cases)
    {
        c.arrange(*m_Settings);
        m_Reporter.SendHardwareReport();
        EXPECT_EQ(CountingTransport::made, 0) << c.name;
        // Only an earlier report marks the installation.
        EXPECT_EQ(ReadBoolPreference("StatsDone", false), std::string(c.name) == "done before") << c.name;
        // The reporter registers all the same: update reports may still go once possible.
        EXPECT_NE(GetRegisteredHardwareInfoReporter(), nullptr) << c.name;
        ASSERT_TRUE(SetUsageReportDestination(kReportHost, kSharedText));
        SetUsageReportSendingEnabled(true);
        m_Settings->submitAnalytics = true;
        PrefsDeleteKey("StatsDone");
    }
    // Without a host a resume sends no update report either.
    SetUsageReportDestination(nullptr, nullptr);
    UsageReportOnPause(false);
    EXPECT_EQ(CountingTransport::made, 0);
}

TEST_F(HardwareReportTest, UpdateReportGoesOnResumeAfterHalfAnHourOfPause)
{
    m_Reporter.SendHardwareReport();
    ASSERT_EQ(CountingTransport::made, 1);
    UsageReportOnPause(true);
    TestClock::seconds += 1799;
    UsageReportOnPause(false);
    EXPECT_EQ(CountingTransport::made, 1);
    UsageReportOnPause(true);
    TestClock::seconds += 1800;
    UsageReportOnPause(false);
    ASSERT_EQ(CountingTransport::made, 2);
    ScriptedWWW* update = CountingTransport::last;
    EXPECT_EQ(update->GetSentUrl(), "https://127.0.0.1:4443/HWStatsUpdate.cgi");
    EXPECT_EQ(update->GetSentHeaders().at("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(SentBody(update), BuildUpdateReportBody(GatherHardwareReportFacts(), "", false));
    EXPECT_EQ(m_Reporter.UpdateReportRequest(), update);

    // A later one replaces it; the first advertising identifier sends one at once when due.
    UsageReportOnPause(true);
    TestClock::seconds += 1800;
    m_Reporter.OnAdsIdReceived("AD-7", true, "");
    ASSERT_EQ(CountingTransport::made, 3);
    EXPECT_NE(SentBody(CountingTransport::last).find("&adId=AD-7&limitAdTracking=0&"), std::string::npos);
    EXPECT_EQ(LiveScriptedRequests().load(), 2); // the hardware report and the newest update
}

TEST(UsageReportDestination, OnlyAPlainHostAndA28CharacterText)
{
    struct Case
    {
        const char* host;
        const char* sharedText;
        bool accepted;
    };
    const Case cases[] = {
        {"stats.example.com", kSharedText, true},
        {"127.0.0.1:4443", kSharedText, true},
        {"[::1]:4443", kSharedText, true},
        {"stats.example.com/path", kSharedText, false},
        {"user:secret@stats.example.com", kSharedText, false},
        {"stats.example.com\r\nX: y", kSharedText, false},
        {"stats.example.com?x", kSharedText, false},
        {"stats.example.com", "0123456789abcdefghijklmnopq", false},   // 27
        {"stats.example.com", "0123456789abcdefghijklmnopqrs", false}, // 29
        {"stats.example.com", "0123456789abcdefghijklmnop r", false},
        {"stats.example.com", nullptr, false},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(SetUsageReportDestination(c.host, c.sharedText), c.accepted) << c.host;
        EXPECT_EQ(HasUsageReportDestination(), c.accepted) << c.host;
        // A refusal says why without repeating the values.
        EXPECT_EQ(log.Count("Usage report destination refused"), c.accepted ? 0 : 1) << c.host;
        EXPECT_EQ(log.Count("0123456789"), 0) << c.host;
        EXPECT_EQ(log.Count("example"), 0) << c.host;
    }
    EXPECT_TRUE(SetUsageReportDestination(nullptr, nullptr));
    EXPECT_FALSE(HasUsageReportDestination());
}
