#include <gtest/gtest.h>

#include <string>

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/WebRequest/HardwareReportForm.h"

namespace
{
const char kFixtureSharedText[] = "0123456789abcdefghijklmnopqr";

// A device as Mesa's software renderer reports itself, with values whose text shows each form.
HardwareReportFacts FixtureFacts()
{
    HardwareReportFacts facts;
    facts.operatingSystem = "iOS 9.3";
    facts.processorType = "arm64";
    facts.rendererName = "llvmpipe (LLVM 15.0.6, 256 bits)";
    facts.vendorName = "Mesa";
    facts.graphicsVersion = "OpenGL ES 3.2 Mesa 22.3.6";
    facts.graphicsDriver = "Mesa 22.3.6";
    facts.shaderLevel = 35;
    facts.hasGraphicsDevice = true;
    facts.rendererCode = 11;
    facts.textureBits = 0x3A1;
    facts.renderTargetBits = 0xFF;
    facts.featureBits = 0x3C1B;
    facts.processorCount = 4;
    facts.processorFrequency = 0;
    facts.memoryMB = 2048;
    facts.graphicsMemoryMB = 256;
    facts.screenWidth = 640;
    facts.screenHeight = 1136;
    facts.dpi = 326;
    facts.platform = 8;
    facts.flags = 0x43000840;
    facts.bundleIdentifier = "com.example.my game";
    facts.deviceUniqueIdentifier = "5F0E2C1A-0000-4000-8000-00000000ABCD";
    facts.deviceModel = "iPhone5,2";
    facts.engineVersion = "5.3.5f1";
    facts.buildVersion = "1.2";
    facts.cloudProjectId = "c0ffee";
    facts.languageCode = "en";
    return facts;
}
} // namespace

TEST(HardwareReportForm, EscapingKeepsOnlyPlainBytes)
{
    struct Case
    {
        std::string text, escaped;
    };
    const Case cases[] = {
        {"a b&c", "a+b%26c"},
        {"\xE9", "%e9"},
        {"~", "~"},
        {"@&;:<>=?\"'/\\!#%+", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b"},
        {std::string("\n\x1f\x7f\0", 4), "%0a%1f%7f%00"},
        {"AZaz09-_.*()$,[]{}|^`", "AZaz09-_.*()$,[]{}|^`"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeFormValue(c.text), c.escaped) << c.text;
}

TEST(HardwareReportForm, VersionLosesATrailingDriverOnly)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* shortened;
    };
    const Case cases[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6", "OpenGL ES 3.2"},
        {"Mesa 22.3.6 OpenGL ES", "Mesa 22.3.6", "Mesa 22.3.6 OpenGL ES"}, // begins with the driver
        {"xMesa", "Mesa", "xMesa"},                                        // index 1: too early
        {"ab-Mesa-cd", "Mesa", "ab-cd"},                                   // the character before goes with it
        {"OpenGL ES 3.0", "n/a", "OpenGL ES 3.0"},
        {"OpenGL ES 3.0", "", "OpenGL ES 3.0"},
        {"v1 D v2 D", "D", "v1 v2 D"}, // only the first occurrence
    };
    for (const Case& c : cases) EXPECT_EQ(ShortenGraphicsVersion(c.version, c.driver), c.shortened) << c.version;
}

TEST(HardwareReportForm, HardwareBodyInFieldOrderWithItsHash)
{
    HardwareReportFacts facts = FixtureFacts();
    // printf '%s' "$shared$uuid$os$cpu$renderer$vendor$shortenedVersion" | md5sum
    const std::string hash = ComputeHardwareReportHash(facts, kFixtureSharedText);
    EXPECT_EQ(hash, "67ea3acc0d395682e81f4b283ef48a3f");
    const std::string tail = "&gfxtex=929&gfxrt=255&gfxflags=15387&cpucount=4&cpufreq=0&ram=2048&vram=256"
                             "&screen=640+x+1136&dpi=326&platform=8&flags=1124075584&hash=" +
                             hash +
                             "&appId=com.example.my+game&uuid=5F0E2C1A-0000-4000-8000-00000000ABCD&model=iPhone5,2"
                             "&tovra=5.3.5f1&build=1.2";
    const std::string head = "os=iOS+9.3&cpu=arm64&gfxname=llvmpipe+(LLVM+15.0.6,+256+bits)&gfxvendor=Mesa"
                             "&gfxversion=OpenGL+ES+3.2&gfxdriver=Mesa+22.3.6&gfxshader=35";
    EXPECT_EQ(BuildHardwareReportBody(facts, hash), head + "&gfxapi=11" + tail + "&projectId=c0ffee");

    // Without a device the renderer code is left out and the next field follows; without a project
    // identifier so is "&projectId=".
    facts.hasGraphicsDevice = false;
    facts.cloudProjectId.clear();
    EXPECT_EQ(BuildHardwareReportBody(facts, hash), head + tail);
    // The hash reads the shortened version: a different driver text changes it.
    facts.graphicsDriver = "n/a";
    EXPECT_NE(ComputeHardwareReportHash(facts, kFixtureSharedText), hash);
}

TEST(HardwareReportForm, UpdateBodyByteExact)
{
    HardwareReportFacts facts = FixtureFacts();
    EXPECT_EQ(BuildUpdateReportBody(facts, "", true),
              "&projectId=c0ffee&lang=en&tovra=5.3.5f1&os=iOS 9.3&appId=com.example.my+game"
              "&uuid=5F0E2C1A-0000-4000-8000-00000000ABCD&platform=8");
    facts.cloudProjectId.clear();
    facts.languageCode.clear();
    EXPECT_EQ(BuildUpdateReportBody(facts, "AD-1", false),
              "&adId=AD-1&limitAdTracking=1&lang=&tovra=5.3.5f1&os=iOS 9.3&appId=com.example.my+game"
              "&uuid=5F0E2C1A-0000-4000-8000-00000000ABCD&platform=8");
    EXPECT_NE(BuildUpdateReportBody(facts, "AD-1", true).find("&limitAdTracking=0&"), std::string::npos);
}

TEST(HardwareReportForm, CapabilityBitsFollowTheCaps)
{
    GraphicsCaps caps;
    for (bool& flag : caps.supportsTextureFormat) flag = false;
    for (bool& flag : caps.supportsRenderTextureFormat) flag = false;
    caps.npotSupport = 1;
    caps.hasComputeShader = caps.hasInstancing = caps.hasShadowComparison = caps.hasSparseTextures = false;
    caps.hasHalfVertexFormat = caps.hasTimerQuery = caps.has3DTexture = false;
    caps.hasDepthRenderTexture = caps.hasShadowMapRenderTexture = false;
    // The bits that are always set.
    EXPECT_EQ(GraphicsTextureBits(caps), 1);
    EXPECT_EQ(GraphicsRenderTargetBits(caps), 1);
    EXPECT_EQ(GraphicsFeatureBits(caps, false), 1 | 1 << 4 | 1 << 10 | 1 << 11);
    EXPECT_EQ(BuildFeatureBits(caps), 1 << 6 | 1 << 11 | 1 << 30);

    caps.supportsTextureFormat[kTexFormatETC2_RGBA8] = true;
    caps.supportsTextureFormat[kTexFormatRFloat] = true;
    EXPECT_EQ(GraphicsTextureBits(caps), 1 | 1 << 5 | 1 << 9);
    caps.supportsRenderTextureFormat[3] = true;  // shadow map
    caps.supportsRenderTextureFormat[13] = true; // two-channel half
    EXPECT_EQ(GraphicsRenderTargetBits(caps), 1 | 1 << 2 | 1 << 7);
    caps.npotSupport = 2;
    caps.has3DTexture = true;
    EXPECT_EQ(GraphicsFeatureBits(caps, true), 1 | 1 << 1 | 1 << 4 | 1 << 9 | 1 << 10 | 1 << 11 | 1 << 13);
    caps.hasShadowMapRenderTexture = true;
    EXPECT_EQ(BuildFeatureBits(caps), 1 << 6 | 1 << 11 | 1 << 25 | 1 << 30);
}
