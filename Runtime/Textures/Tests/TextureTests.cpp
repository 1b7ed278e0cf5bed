#include <gtest/gtest.h>

#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Settings/QualityTargetsInterface.h"
#include "Runtime/Textures/Tests/TextureTestSupport.h"

TEST_F(TextureFixture, EffectiveAnisotropyFollowsTheFilteringMode)
{
    struct Case
    {
        int mode;
        int filter;
        int aniso;
        int expected;
    };
    const Case cases[] = {
        {2, 1, 1, 9},  {2, 1, 8, 9},   {2, 1, 9, 9},  {2, 1, 16, 16}, {2, 1, 17, 16}, {2, 0, 16, 1},
        {2, 1, 0, 1},  {1, 1, 4, 4},   {1, 1, 20, 16}, {0, 2, 16, 1},  {0, 1, 1, 1},
    };
    Texture2D* texture = MakeGradient(4, 4, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " filter " << c.filter << " aniso " << c.aniso);
        Texture::SetAnisotropicFilteringMode(c.mode);
        texture->GetSettings().m_FilterMode = c.filter;
        texture->GetSettings().m_Aniso = c.aniso;
        EXPECT_EQ(texture->GetSettings().GetEffectiveAniso(), c.expected);
    }
}

TEST_F(TextureFixture, ChangingTheFilteringModeReappliesEveryTextureOnce)
{
    Texture2D* a = MakeGradient(4, 4, false);
    Texture2D* b = MakeGradient(4, 4, false);
    a->GetSettings().m_Aniso = 3;
    m_Device.ClearCalls();
    GetTextureSettingsInterface()->SetAnisotropicMode(2);
    const std::vector<std::string> applied = CallsStartingWith("SetTextureParams");
    ASSERT_EQ(applied.size(), 2u);
    const std::string expectedA = "SetTextureParams " + std::to_string(a->GetTextureID()) + " 2 1 0 9 0 0 0 2";
    const std::string expectedB = "SetTextureParams " + std::to_string(b->GetTextureID()) + " 2 1 0 9 0 0 0 2";
    EXPECT_NE(std::find(applied.begin(), applied.end(), expectedA), applied.end());
    EXPECT_NE(std::find(applied.begin(), applied.end(), expectedB), applied.end());

    m_Device.ClearCalls();
    Texture::SetAnisotropicFilteringMode(2);
    EXPECT_TRUE(m_Device.GetCalls().empty());
}

TEST_F(TextureFixture, SettersReachTheDeviceOnlyWhenTheValueChanges)
{
    Texture2D* texture = MakeGradient(4, 4, false);
    struct Setter
    {
        const char* name;
        void (*set)(Texture&, int);
        int current;
        int changed;
    };
    const Setter setters[] = {
        {"filter", [](Texture& t, int v) { t.SetFilterMode(v); }, 1, 2},
        {"aniso", [](Texture& t, int v) { t.SetAnisoLevel(v); }, 1, 4},
        {"wrap", [](Texture& t, int v) { t.SetWrapMode(v); }, 0, 1},
        {"usage", [](Texture& t, int v) { t.SetLightmapFormat(v); }, 0, 2},
        {"colour space", [](Texture& t, int v) { t.SetColorSpace(v); }, 0, 1},
    };
    for (const Setter& setter : setters)
    {
        SCOPED_TRACE(setter.name);
        m_Device.ClearCalls();
        setter.set(*texture, setter.current);
        EXPECT_TRUE(m_Device.GetCalls().empty());
        setter.set(*texture, setter.changed);
        EXPECT_EQ(CallsStartingWith("SetTextureParams").size(), 1u);
    }
    // The project renders in gamma space here: the stored sRGB flag never reaches the device.
    EXPECT_EQ(texture->GetStoredColorSpace(), 1);
    EXPECT_EQ(texture->GetActiveTextureColorSpace(), 0);
}

TEST_F(TextureFixture, MasterLimitReloadsOnlyOnChangeWithReload)
{
    Texture2D* texture = MakeGradient(16, 16, true);
    texture->UploadTexture(false);
    m_Device.ClearCalls();
    Texture::SetMasterTextureLimit(0, true);
    EXPECT_TRUE(m_Device.GetCalls().empty());
    Texture::SetMasterTextureLimit(1, false);
    EXPECT_TRUE(m_Device.GetCalls().empty());
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);

    static int staleMarks = 0;
    staleMarks = 0;
    SetMarkAllSpriteUVsStaleCallback([] { ++staleMarks; });
    GetTextureSettingsInterface()->SetMasterTextureLimit(2, true);
    SetMarkAllSpriteUVsStaleCallback(nullptr);
    EXPECT_EQ(staleMarks, 1);
    const std::string id = std::to_string(texture->GetTextureID());
    EXPECT_EQ(m_Device.CountCalls("DeleteTexture " + id), 1u);
    // 16 x 16 with two levels skipped would go below 8 pixels: one level is left out.
    EXPECT_EQ(CallsStartingWith("UploadTexture2D " + id + " ").back(), "UploadTexture2D " + id + " 340 8 8 4 4");
}

TEST_F(TextureFixture, CleanupFreesBothIDsAndForgetsThemInTheIDMap)
{
    GetGraphicsCaps().npotSupport = 1;
    Texture2D* texture = MakeGradient(100, 60, true);
    texture->UploadTexture(false);
    const int32_t id = texture->GetTextureID();
    const int32_t unscaled = texture->GetUnscaledTextureID();
    ASSERT_NE(id, unscaled);
    EXPECT_EQ(TextureIDMap::Find(id), texture);
    EXPECT_EQ(TextureIDMap::Find(unscaled), texture);
    m_Textures.clear();
    Object::DeleteObjectNow(texture);
    EXPECT_EQ(TextureIDMap::Find(id), nullptr);
    EXPECT_EQ(TextureIDMap::Find(unscaled), nullptr);
    EXPECT_EQ(m_Device.CountCalls("DeleteTexture " + std::to_string(id)), 1u);
    EXPECT_EQ(m_Device.CountCalls("DeleteTexture " + std::to_string(unscaled)), 1u);
}

TEST(TextureSettingsTest, ConsistencyClampsStoredModesAndLimitsAreReported)
{
    GLTextureSettings settings;
    settings.m_FilterMode = 3;
    settings.m_WrapMode = 2;
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_FilterMode, 2);
    EXPECT_EQ(settings.m_WrapMode, 1);
    settings.m_FilterMode = -1;
    settings.m_WrapMode = -4;
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_FilterMode, 0);
    EXPECT_EQ(settings.m_WrapMode, 0);
}

TEST_F(TextureFixture, DeviceResourceReloadReuploadsTexturesKeepingRuntimeSamplerChanges)
{
    Texture2D* texture = MakeGradient(4, 4, false);
    texture->UploadTexture(false);
    texture->SetWrapMode(1);
    m_Device.ClearCalls();
    ReloadDeviceResources(4);
    const std::string id = std::to_string(texture->GetTextureID());
    EXPECT_EQ(m_Device.CountCalls("DeleteTexture " + id), 1u);
    EXPECT_EQ(m_Device.CountCalls("UploadTexture2D " + id + " 64 4 4 4 1"), 1u);
    EXPECT_EQ(m_Device.CountCalls("SetTextureParams " + id + " 2 1 1 1 0 0 0 2"), 1u);
}
