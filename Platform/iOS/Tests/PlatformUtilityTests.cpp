#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Platform/iOS/CaseInsensitiveLess.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Platform/iOS/PlatformTime.h"
#include "Platform/iOS/SystemFonts.h"
#include "Platform/iOS/UsageReportHook.h"
#include "Runtime/Core/GlobalCallbacks.h"

TEST(CaseInsensitiveLess, OrdersHeaderNames)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[] = {
        {"Content-Type", "content-type", false}, {"content-type", "Content-Type", false},
        {"Accept", "Accept-Encoding", true},     {"Accept-Encoding", "Accept", false},
        {"ACCEPT", "accept-encoding", true},     {"a", "B", true},
        {"B", "a", false},                       {"", "x", true},
        {"", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaseInsensitiveLess(c.a, c.b), c.less) << c.a << " < " << c.b;
    // Only A to Z are folded: 'Z' becomes 'z' (0x7A), which sorts after '[' (0x5B).
    EXPECT_FALSE(CaseInsensitiveLess("Z", "["));
    EXPECT_TRUE(CaseInsensitiveLess("[", "Z"));
    // Bytes above 0x7F compare unsigned and are not folded.
    EXPECT_TRUE(CaseInsensitiveLess("a", "\xC3\x89"));

    std::map<std::string, std::string, CaseInsensitiveOrder> headers;
    headers["Content-Type"] = "text/plain";
    headers["content-type"] = "application/json";
    headers["Accept"] = "*/*";
    EXPECT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers.begin()->first, "Accept");
    EXPECT_EQ(headers["CONTENT-TYPE"], "application/json");
}

TEST(SystemFonts, FallbackFontsInOrderEndingWithNull)
{
    const char* const* fonts = GetPlatformFallbackFonts();
    std::vector<std::string> names;
    for (; *fonts != nullptr; ++fonts)
        names.push_back(*fonts);
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names.front(), "Hiragino Kaku Gothic ProN");
    EXPECT_EQ(names[3], "AppleSDGothic Neo");
    EXPECT_EQ(names[5], ".Sukhumvit Set UI");
    EXPECT_EQ(names.back(), ".LastResort");
}

TEST(SystemFonts, FindsAnInstalledFamilyWithItsTraits)
{
    FontDescription regular = FindSystemFont("DejaVu Sans", false, false);
    ASSERT_FALSE(regular.path.empty()) << "DejaVu Sans is not installed (scripts/setup.sh installs it)";
    EXPECT_EQ(regular.familyName, "DejaVu Sans");
    EXPECT_FALSE(regular.bold);
    EXPECT_FALSE(regular.italic);
    EXPECT_FALSE(regular.name.empty());

    FontDescription bold = FindSystemFont("dejavu sans", true, false);
    EXPECT_TRUE(bold.bold);
    EXPECT_FALSE(bold.italic);
    EXPECT_NE(bold.path, regular.path);
    EXPECT_LT(bold.path.size(), size_t(kMaxFontPathLength));

    FontDescription boldItalic = FindSystemFont("DejaVu Sans", true, true);
    EXPECT_TRUE(boldItalic.bold);
    EXPECT_TRUE(boldItalic.italic);
}

TEST(SystemFonts, AnUnknownFamilyGivesAnEmptyDescription)
{
    for (const char* family : {"No Such Family Anywhere", "", static_cast<const char*>(nullptr)})
    {
        FontDescription description = FindSystemFont(family, true, false);
        EXPECT_TRUE(description.name.empty());
        EXPECT_TRUE(description.familyName.empty());
        EXPECT_TRUE(description.styleName.empty());
        EXPECT_TRUE(description.path.empty());
        EXPECT_FALSE(description.bold);
        EXPECT_FALSE(description.italic);
    }
}

TEST(SystemFonts, LookupCanBeLimitedToOneFolder)
{
    // The DejaVu fonts copied into the build folder (cmake/FontFixtures.cmake); tests run there.
    ASSERT_TRUE(SetSystemFontFolder("fixtures/fonts"));
    FontDescription serif = FindSystemFont("DejaVu Serif", false, true);
    EXPECT_NE(serif.path.find("/fixtures/fonts/DejaVuSerif-Italic.ttf"), std::string::npos) << serif.path;
    EXPECT_TRUE(serif.italic);
    // Without the system's aliases no other family answers for this one.
    EXPECT_TRUE(FindSystemFont("Arial", false, false).path.empty());
    EXPECT_FALSE(SetSystemFontFolder("no/such/folder"));
    EXPECT_FALSE(FindSystemFont("DejaVu Serif", false, true).path.empty());

    ASSERT_TRUE(SetSystemFontFolder(nullptr));
    EXPECT_EQ(FindSystemFont("DejaVu Serif", false, true).path.find("/fixtures/fonts/"), std::string::npos);
}

namespace
{
struct FakeReport
{
    static inline bool submitAnalytics = true;
    static inline bool hasReport = true;
    static inline int sent = 0;
    static inline int released = 0;
    static inline uint64_t seconds = 0;
};

class UsageReportHookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeReport::submitAnalytics = true;
        FakeReport::hasReport = true;
        FakeReport::sent = FakeReport::released = 0;
        FakeReport::seconds = 100;
        m_Layer = GetDefaultPlatformLayer();
        m_Layer.GetTicks = [] { return FakeReport::seconds; };
        m_Layer.GetTimebase = [](uint32_t* numerator, uint32_t* denominator) {
            *numerator = 1000000000; // one tick is a second
            *denominator = 1;
            return true;
        };
        SetPlatformLayer(&m_Layer);
        GetTimeSinceStartup(); // the clock starts at 0 here
        m_Host.IsSubmitAnalyticsOn = [] { return FakeReport::submitAnalytics; };
        m_Host.HasReport = [] { return FakeReport::hasReport; };
        m_Host.SendReport = [] { ++FakeReport::sent; };
        m_Host.ReleasePendingRequests = [] { ++FakeReport::released; };
        SetUsageReportHost(&m_Host);
        SetUsageReportSendingEnabled(true);
    }
    void TearDown() override
    {
        SetUsageReportHost(nullptr);
        SetUsageReportSendingEnabled(false);
        SetPlatformLayer(nullptr);
    }
    static void Advance(uint64_t seconds) { FakeReport::seconds += seconds; }

    PlatformLayer m_Layer;
    UsageReportHost m_Host;
};
} // namespace

TEST_F(UsageReportHookTest, ResumeSendsOnlyOnceTheIntervalHasPassed)
{
    UsageReportOnPause(false); // due at once
    EXPECT_EQ(FakeReport::sent, 1);
    Advance(600);
    UsageReportOnPause(true);
    Advance(1799); // a pause shorter than the interval
    UsageReportOnPause(false);
    EXPECT_EQ(FakeReport::sent, 1);
    Advance(1800);
    UsageReportOnPause(true); // pausing never sends
    EXPECT_EQ(FakeReport::sent, 1);
    Advance(1800);
    UsageReportOnPause(false);
    EXPECT_EQ(FakeReport::sent, 2);
}

TEST_F(UsageReportHookTest, NothingHappensWithoutAnalyticsAReportOrSending)
{
    FakeReport::submitAnalytics = false;
    UsageReportOnPause(false);
    FakeReport::submitAnalytics = true;
    FakeReport::hasReport = false;
    Advance(1);
    UsageReportOnPause(false);
    EXPECT_EQ(FakeReport::sent, 0);

    // Off by default: the due time moves on but nothing is sent.
    FakeReport::hasReport = true;
    SetUsageReportSendingEnabled(false);
    Advance(5000);
    UsageReportOnPause(false);
    EXPECT_EQ(FakeReport::sent, 0);
    SetUsageReportSendingEnabled(true);
    Advance(10);
    UsageReportOnPause(false); // the call above restarted the interval
    EXPECT_EQ(FakeReport::sent, 0);
}

TEST_F(UsageReportHookTest, CleanupReleasesRequestsAndLeavesThePauseListKeepingTheOthersInOrder)
{
    static std::vector<int> calls;
    calls.clear();
    CallbackArray<PlayerPausedCallback>& list = GetGlobalCallbacks().playerPaused;
    void (*first)(bool) = [](bool) { calls.push_back(1); };
    void (*last)(bool) = [](bool) { calls.push_back(2); };
    list.Register(first);
    list.Register(UsageReportOnPause);
    list.Register(last);
    UsageReportCleanup();
    EXPECT_EQ(FakeReport::released, 1);
    EXPECT_FALSE(list.IsRegistered(UsageReportOnPause));
    list.Invoke(false);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    list.Unregister(first);
    list.Unregister(last);
}
