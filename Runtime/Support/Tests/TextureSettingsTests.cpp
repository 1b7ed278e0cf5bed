// Compiled on its own: its console capture shares names with CacheFolderTests.cpp.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Support/GLTextureSettings.h"
#include "Runtime/Support/RenderTextureFormatSets.h"
#include "Runtime/Support/TextureParamsDevice.h"

namespace
{
std::string gConsoleText;

int CaptureConsole(int, const char* format, va_list args)
{
    char buffer[1024];
    vsnprintf(buffer, sizeof(buffer), format, args);
    gConsoleText += buffer;
    return 0;
}

// Restores the process-wide limits and device slot after each test.
class TextureSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGlobalAnisoLimits(m_SavedMin, m_SavedMax);
        gConsoleText.clear();
        SetConsoleCallback(CaptureConsole);
    }
    void TearDown() override
    {
        SetConsoleCallback(nullptr);
        gUserMinAniso = m_SavedMin;
        gUserMaxAniso = m_SavedMax;
        SetTextureParamsDevice(nullptr);
    }

    int32_t m_SavedMin = 0, m_SavedMax = 0;
};

struct TextureParamsCall
{
    int32_t textureID, dimension, filterMode, wrapMode, anisoLevel;
    float mipBias;
    bool hasMipMap;
    int32_t colorSpace, compareMode;
};

class RecordingTextureParamsDevice : public TextureParamsDevice
{
public:
    void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode,
                          int32_t anisoLevel, float mipBias, bool hasMipMap, int32_t colorSpace,
                          int32_t compareMode) override
    {
        calls.push_back({textureID, dimension, filterMode, wrapMode, anisoLevel, mipBias, hasMipMap,
                         colorSpace, compareMode});
    }

    std::vector<TextureParamsCall> calls;
};

GLTextureSettings Settings(int32_t filter, int32_t aniso, float mipBias = 0.0f, int32_t wrap = 0)
{
    GLTextureSettings settings;
    settings.m_FilterMode = filter;
    settings.m_Aniso = aniso;
    settings.m_MipBias = mipBias;
    settings.m_WrapMode = wrap;
    return settings;
}
} // namespace

TEST_F(TextureSettings, StartingLimitsAndReset)
{
    EXPECT_EQ(m_SavedMin, 1);
    EXPECT_EQ(m_SavedMax, 16);

    GLTextureSettings settings = Settings(2, 7, -1.5f, 1);
    settings.Reset();
    EXPECT_EQ(settings.m_FilterMode, 1);
    EXPECT_EQ(settings.m_Aniso, 1);
    EXPECT_EQ(settings.m_MipBias, 0.0f);
    EXPECT_EQ(settings.m_WrapMode, 0);
}

TEST_F(TextureSettings, EffectiveAnisotropy)
{
    struct Case
    {
        int32_t filter, aniso, minimum, maximum, effective;
    };
    const Case cases[] = {
        {0, 9, 1, 16, 1}, // point filtering never filters anisotropically
        {2, 9, 1, 16, 9},   {2, 9, 1, 4, 4},
        {2, 9, 12, 16, 12}, {1, 0, 1, 16, 1}, // 0 turns it off whatever the limits
        {1, 0, 9, 16, 1},   {1, 16, 1, 16, 16},
        {1, 17, 1, 16, 16}, {1, 3, 9, 4, 9}, // crossed limits: the minimum is tested first
        {1, 6, 9, 4, 9},    {1, 12, 9, 4, 4},
        {1, -3, 1, 16, 1},  {7, 5, 1, 16, 5}, // unchecked filter modes other than 0 count as filtering
    };
    for (const Case& c : cases)
    {
        gUserMinAniso = c.minimum;
        gUserMaxAniso = c.maximum;
        EXPECT_EQ(Settings(c.filter, c.aniso).GetEffectiveAniso(), c.effective)
            << "filter " << c.filter << " aniso " << c.aniso << " limits " << c.minimum << ".." << c.maximum;
    }
}

TEST_F(TextureSettings, GlobalLimitsAreStoredEvenWhenReported)
{
    SetGlobalAnisoLimits(0, 32);
    EXPECT_NE(gConsoleText.find("gUserMinAniso < 1"), std::string::npos);
    EXPECT_NE(gConsoleText.find("gUserMaxAniso > 16"), std::string::npos);
    int32_t minimum = 0, maximum = 0;
    GetGlobalAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 32);

    gConsoleText.clear();
    SetGlobalAnisoLimits(1, 16);
    EXPECT_EQ(gConsoleText, "");
    GetGlobalAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 16);

    SetGlobalAnisoLimits(-4, 16);
    EXPECT_NE(gConsoleText.find("gUserMinAniso < 1"), std::string::npos);
    EXPECT_EQ(gConsoleText.find("gUserMaxAniso"), std::string::npos);
}

TEST_F(TextureSettings, CheckConsistencyClampsModesOnly)
{
    GLTextureSettings settings = Settings(-1, -7, 99.0f, 5);
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_FilterMode, 0);
    EXPECT_EQ(settings.m_WrapMode, 1);
    EXPECT_EQ(settings.m_Aniso, -7);
    EXPECT_EQ(settings.m_MipBias, 99.0f);

    settings = Settings(7, 3, 0.0f, -2);
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_FilterMode, 2);
    EXPECT_EQ(settings.m_WrapMode, 0);
}

TEST_F(TextureSettings, ApplyPassesSettingsAndTheCallersValuesToTheDevice)
{
    RecordingTextureParamsDevice device;
    gUserMaxAniso = 4;
    const GLTextureSettings settings = Settings(2, 9, 0.25f, 1);

    settings.Apply(device, 42, 2, true, 1, 2);
    settings.Apply(43, 3, false, 0, 1); // no current device: nothing to apply to
    SetTextureParamsDevice(&device);
    settings.Apply(44, 4, false, 0, 1);

    ASSERT_EQ(device.calls.size(), 2u);
    const TextureParamsCall& first = device.calls[0];
    EXPECT_EQ(first.textureID, 42);
    EXPECT_EQ(first.dimension, 2);
    EXPECT_EQ(first.filterMode, 2);
    EXPECT_EQ(first.wrapMode, 1);
    EXPECT_EQ(first.anisoLevel, 4); // effective, not requested
    EXPECT_EQ(first.mipBias, 0.25f);
    EXPECT_TRUE(first.hasMipMap);
    EXPECT_EQ(first.colorSpace, 1);
    EXPECT_EQ(first.compareMode, 2);

    const TextureParamsCall& second = device.calls[1];
    EXPECT_EQ(second.textureID, 44);
    EXPECT_EQ(second.dimension, 4);
    EXPECT_FALSE(second.hasMipMap);
    EXPECT_EQ(second.colorSpace, 0);
    EXPECT_EQ(second.compareMode, 1);
}

TEST_F(TextureSettings, RenderTextureFormatSets)
{
    for (int32_t format = -2; format <= 40; ++format)
    {
        EXPECT_EQ(IsDepthRTFormat(format), format == 1 || format == 3) << format;
        EXPECT_EQ(RTFormatNeedsHalfFiltering(format),
                  format == 1 || format == 2 || format == 3 || format == 13 || format == 15)
            << format;
        EXPECT_EQ(RTFormatNeedsFloatFiltering(format), format == 11 || format == 12 || format == 14)
            << format;
    }
}
