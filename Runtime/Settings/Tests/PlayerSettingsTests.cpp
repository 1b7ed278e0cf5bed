#include <gtest/gtest.h>

#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/Tests/QualitySettingsTestSupport.h"

namespace
{
struct PlayerSettingsFixture : ::testing::Test
{
    PlayerSettings* settings = nullptr;
    void SetUp() override
    {
        PlayerSettings::InitializeClass();
        settings = NewObjectWithLabel<PlayerSettings>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(settings);
    }
    void TearDown() override
    {
        Object::DeleteObjectNow(settings);
        SetSRGBSupportQuery(nullptr);
    }
};

bool WithSRGB()
{
    return true;
}

bool WithoutSRGB()
{
    return false;
}

// The defaults after a reset, with two names and one preloaded asset, as stored.
Bytes ResetDefaultsBytes()
{
    Bytes b;
    b.Bool(false); // AndroidProfiler
    b.Align();
    b.Ints({4, 2}); // orientation, target device
    b.Bool(false);  // useOnDemandResources
    b.Align();
    b.Int(60); // accelerometerFrequency
    b.String("Co");
    b.String("Game");
    b.Reference(0); // defaultCursor
    b.Float(0.0f);
    b.Float(0.0f);
    b.Bool(true); // the unused flag
    b.Align();
    b.Reference(0); // m_VirtualRealitySplashScreen
    b.Ints({1024, 768, 960, 600, 1, 1, 0});
    b.Bools({true, false, false}); // MT rendering, mobile MT, stereoscopic
    b.Align();
    b.Ints({-1, -1, 0, 1});
    b.Bools({true, true, true, true, true, true, true, false}); // HTTP ... depth-stencil
    b.Align();
    b.Bools(
        {true,  true,  false, false, false, false, true,  true,  false, false, false,
         false, false, false, false, false, false, false, false, true}); // full screen ... fullscreen switch
    b.Align();
    b.Ints({2, 1, 1}); // mac, d3d9, d3d11 full-screen modes
    b.Align();
    b.Int(0); // xboxSpeechDB
    b.Bool(false);
    b.Align();
    b.Bool(false);
    b.Align();
    b.Bool(false);
    b.Align();
    b.Bools({false, true, false, false, false}); // 3DS ... ignoreAlphaClear
    b.Align();
    b.Int(0);       // xboxOneResolution
    b.Reference(0); // ps3SplashScreen
    b.Ints({0, 0});
    b.Bool(true); // psp2AcquireBGM
    b.Align();
    b.Ints({0, 1});
    b.Bools({false, false, false, false, false, true});
    b.Align();
    b.Int(0);                                // wiiUControllerCount
    b.Bools({true, true, true, true, true}); // aspect ratios
    b.Align();
    b.String("com.Company.ProductName");
    b.String("1.0");
    b.Int(1);
    b.Reference(7);
    b.Bools({false, false, false});
    b.Align();
    b.Bool(false); // virtualRealitySupported
    b.Align();
    b.String("");
    b.String("");
    b.String("");
    b.Bool(false); // cloudEnabled: nothing after it
    return b;
}
} // namespace

TEST_F(PlayerSettingsFixture, ResetDefaultsStoreAsHandBuiltBytesAndReadBack)
{
    settings->companyName = "Co";
    settings->productName = "Game";
    settings->Reset();
    settings->preloadedAssets.push_back(PPtr<Object>(7));
    const Bytes expected = ResetDefaultsBytes();
    EXPECT_EQ(Write(*settings, "PlayerSettings"), expected.data);

    PlayerSettings* copy = NewObjectWithLabel<PlayerSettings>(kMemBaseObject, kMemBaseObject);
    EXPECT_EQ(Read(expected.data, *copy, "PlayerSettings"), expected.data.size());
    EXPECT_EQ(Write(*copy, "PlayerSettings"), expected.data);
    EXPECT_EQ(copy->bundleIdentifier, "com.Company.ProductName");
    EXPECT_EQ(copy->defaultScreenHeightWeb, 600);
    EXPECT_TRUE(copy->wiiUAllowScreenCapture);
    ASSERT_EQ(copy->preloadedAssets.size(), 1u);
    EXPECT_EQ(copy->preloadedAssets[0].GetInstanceID(), 7);
    DeleteObjectWithLabel(copy, kMemBaseObject);
}

TEST_F(PlayerSettingsFixture, NewSettingsAreZeroButForAspectRatiosAndResetKeepsNames)
{
    EXPECT_EQ(settings->defaultScreenWidth, 0);
    EXPECT_FALSE(settings->useOSAutorotation);
    EXPECT_TRUE(settings->bundleIdentifier.empty());
    EXPECT_TRUE(settings->m_SupportedAspectRatios.others);
    settings->companyName = "Keep";
    settings->cloudProjectId = "cloud";
    settings->defaultScreenWidth = 5;
    settings->Reset();
    EXPECT_EQ(settings->companyName, "Keep");
    EXPECT_EQ(settings->cloudProjectId, "cloud");
    EXPECT_TRUE(settings->productName.empty());
    EXPECT_EQ(settings->defaultScreenWidth, 1024);
    EXPECT_EQ(settings->bundleVersion, "1.0");
}

TEST_F(PlayerSettingsFixture, ConsistencyClampsRenderingPathAndColorSpaceOnly)
{
    settings->Reset();
    settings->m_ActiveColorSpace = 5;
    settings->m_RenderingPath = -2;
    settings->m_MobileRenderingPath = 9;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_ActiveColorSpace, 1);
    EXPECT_EQ(settings->m_RenderingPath, 0);
    EXPECT_EQ(settings->m_MobileRenderingPath, 9);
    settings->m_RenderingPath = 7;
    settings->m_ActiveColorSpace = -1;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_RenderingPath, 3);
    EXPECT_EQ(settings->m_ActiveColorSpace, 0);
}

TEST_F(PlayerSettingsFixture, OrientationsAndColorSpace)
{
    settings->Reset();
    settings->allowedAutorotateToPortraitUpsideDown = false;
    settings->allowedAutorotateToLandscapeLeft = false;
    const bool expected[] = {true, false, true, false};
    for (int orientation = 0; orientation < 4; ++orientation)
        EXPECT_EQ(settings->IsOrientationAllowed(orientation), expected[orientation]) << orientation;
    {
        MessageLog log;
        EXPECT_FALSE(settings->IsOrientationAllowed(4));
        EXPECT_FALSE(settings->IsOrientationAllowed(-1));
        EXPECT_EQ(log.Messages(),
                  (std::vector<std::string>{"orientation out of range", "orientation out of range"}));
    }

    settings->m_ActiveColorSpace = 1;
    EXPECT_EQ(settings->GetDesiredColorSpace(), 0); // no device answers yet
    SetSRGBSupportQuery(&WithoutSRGB);
    EXPECT_EQ(settings->GetDesiredColorSpace(), 0);
    SetSRGBSupportQuery(&WithSRGB);
    EXPECT_EQ(settings->GetDesiredColorSpace(), 1);
}

TEST_F(PlayerSettingsFixture, ActiveColorSpaceNeedsSettingsAndSRGB)
{
    const int cachedBefore = GetCachedActiveColorSpace();
    ASSERT_EQ(GetPlayerSettings(), nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
    EXPECT_EQ(GetCachedActiveColorSpace(), cachedBefore); // nothing computed without settings

    SetGlobalManagerSlot(kPlayerSettings, settings);
    settings->m_ActiveColorSpace = 1;
    SetSRGBSupportQuery(&WithoutSRGB);
    EXPECT_EQ(GetActiveColorSpace(), 0); // linear asked, but the device lacks sRGB
    EXPECT_EQ(GetCachedActiveColorSpace(), 0);
    SetSRGBSupportQuery(&WithSRGB);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    EXPECT_EQ(GetCachedActiveColorSpace(), 1);
    SetGlobalManagerSlot(kPlayerSettings, nullptr);
}

namespace
{
// Fields under the names older data used.
struct FormerNames
{
    std::string identifier = "com.old.game";
    std::string version = "0.9";
    SInt32 width = 640;
    SInt32 height = 480;
    bool statistics = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferString(identifier, "iPhoneBundleIdentifier");
        transfer.Align();
        transfer.TransferString(version, "iPhoneBundleVersion");
        transfer.Align();
        transfer.Transfer(width, "defaultWebScreenWidth");
        transfer.Transfer(height, "defaultWebScreenHeight");
        transfer.Transfer(statistics, "enableHWStatistics");
        transfer.Align();
    }
};
} // namespace

TEST_F(PlayerSettingsFixture, FormerFieldNamesFillTheCurrentFields)
{
    settings->Reset();
    settings->productName = "Kept";
    FormerNames old;
    ReadUnderStoredLayout(old, *settings, "PlayerSettings");
    EXPECT_EQ(settings->bundleIdentifier, "com.old.game");
    EXPECT_EQ(settings->bundleVersion, "0.9");
    EXPECT_EQ(settings->defaultScreenWidthWeb, 640);
    EXPECT_EQ(settings->defaultScreenHeightWeb, 480);
    EXPECT_FALSE(settings->submitAnalytics);
    // Fields the data lacks keep their values.
    EXPECT_EQ(settings->productName, "Kept");
    EXPECT_EQ(settings->defaultScreenWidth, 1024);
}

TEST_F(PlayerSettingsFixture, RemapVisitsTheFourReferenceFields)
{
    struct Collect : GenerateIDFunctor
    {
        std::vector<SInt32> seen;
        SInt32 GenerateInstanceID(SInt32 id, UInt32) override
        {
            seen.push_back(id);
            return id + 100;
        }
    } functor;
    settings->defaultCursor.SetInstanceID(1);
    settings->m_VirtualRealitySplashScreen.SetInstanceID(2);
    settings->ps3SplashScreen.SetInstanceID(3);
    settings->preloadedAssets = {PPtr<Object>(4), PPtr<Object>(5)};
    PPtrRemapTransfer remap(0, functor, true);
    settings->TransferPPtrRemap(remap);
    EXPECT_EQ(functor.seen, (std::vector<SInt32>{1, 2, 3, 4, 5}));
    EXPECT_EQ(settings->preloadedAssets[1].GetInstanceID(), 105);
}
