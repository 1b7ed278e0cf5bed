#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Textures/Tests/RenderTextureTestSupport.h"

namespace
{
bool Contains(const std::vector<std::string>& messages, const std::string& text)
{
    for (const std::string& message : messages)
        if (message == text) return true;
    return false;
}
} // namespace

TEST_F(RenderTextureFixture, CreationFailsWithTheFirstFailingConditionAndLeavesNothingBehind)
{
    struct Case
    {
        const char* name;
        int width, height, dimension, colorFormat;
        std::function<void(GraphicsCaps&, RecordingGfxDevice&)> adjust;
        const char* message;
    };
    const Case cases[] = {
        {"empty", 0, 16, kTexDim2D, 0, nullptr,
         "RenderTexture.Create failed: width & height must be larger than 0"},
        // The cube rule comes before every device check, so a device without cubes still reports it.
        {"cube 256x128", 256, 128, kTexDimCUBE, 0,
         [](GraphicsCaps& c, RecordingGfxDevice&) { c.hasRenderToCubemap = false; },
         "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {"5000x4096", 5000, 4096, kTexDim2D, 0, nullptr,
         "RenderTexture.Create failed: requested size is too large."},
        {"tiny device", 8, 8, kTexDim2D, 0,
         [](GraphicsCaps& c, RecordingGfxDevice&) { c.maxRenderTextureSize = 3; },
         "RenderTexture.Create failed: maxRenderTextureSize is too small"},
        {"format", 16, 16, kTexDim2D, 5,
         [](GraphicsCaps& c, RecordingGfxDevice&) { c.supportsRenderTextureFormat[5] = false; },
         "RenderTexture.Create failed: format unsupported."},
        {"npot", 100, 60, kTexDim2D, 0,
         [](GraphicsCaps& c, RecordingGfxDevice&) { c.npotRenderTextureSupport = 0; },
         "RenderTexture.Create failed: non-power-of-two sizes not supported."},
        {"cube", 64, 64, kTexDimCUBE, 0,
         [](GraphicsCaps& c, RecordingGfxDevice&) { c.hasRenderToCubemap = false; },
         "RenderTexture.Create failed: cubemap not supported."},
        {"depth cube", 64, 64, kTexDimCUBE, kRTFormatDepth, nullptr,
         "RenderTexture.Create failed: cubemap not supported."},
        {"volume", 64, 64, kTexDim3D, 0,
         [](GraphicsCaps& c, RecordingGfxDevice&) { c.hasRenderTo3D = false; },
         "RenderTexture.Create failed: volume texture not supported."},
        {"surfaces", 64, 64, kTexDim2D, 0,
         [](GraphicsCaps&, RecordingGfxDevice& d) { d.SetFailSurfaceCreation(true); },
         "RenderTexture.Create failed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GraphicsCaps saved = GetGraphicsCaps();
        if (c.adjust) c.adjust(GetGraphicsCaps(), m_Device);
        RenderTexture* texture = NewRenderTexture(16, 16, c.colorFormat);
        texture->SetDimension(c.dimension);
        // Bypass the after-load repairs: the sizes are what creation itself must check.
        texture->SetWidth(c.width);
        texture->SetHeight(c.height);
        m_Log.clear();
        m_Device.ClearCalls();
        EXPECT_FALSE(texture->Create());
        EXPECT_FALSE(texture->IsCreated());
        EXPECT_EQ(texture->GetColorSurface(), nullptr);
        EXPECT_EQ(texture->GetResolvedColorSurface(), nullptr);
        EXPECT_EQ(texture->GetDepthSurface(), nullptr);
        EXPECT_EQ(TextureIDMap::Find(texture->GetTextureID()), nullptr);
        EXPECT_EQ(m_Device.GetFrameStats().GetRenderTextureBytes(), 0);
        ASSERT_FALSE(m_Log.entries().empty());
        EXPECT_EQ(m_Log.entries().back().message, c.message);
        EXPECT_EQ(m_Log.entries().back().context, texture->GetInstanceID());
        // What the device made before failing is destroyed again.
        EXPECT_EQ(m_Device.CountCalls("DestroyRenderSurfacePlatform"),
                  m_Device.CountCalls("CreateRenderColorSurfacePlatform 0") +
                      m_Device.CountCalls("CreateRenderDepthSurfacePlatform 2"));
        m_Device.SetFailSurfaceCreation(false);
        GetGraphicsCaps() = saved;
    }
}

TEST_F(RenderTextureFixture, OversizedPowerOfTwoSizesAreHalvedUntilTheDeviceTakesThem)
{
    RenderTexture* texture = NewRenderTexture(8192, 8192);
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(texture->GetWidth(), 4096);
    EXPECT_EQ(texture->GetHeight(), 4096);
    EXPECT_EQ(texture->GetColorSurface()->width, 4096);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 4096.0f);
    // Created means created: a second call changes nothing.
    const size_t calls = m_Device.GetCalls().size();
    EXPECT_TRUE(texture->Create());
    EXPECT_EQ(m_Device.GetCalls().size(), calls);
}

TEST_F(RenderTextureFixture, SampleCountSearchFollowsTheFormatAndDepthMasks)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.msaaColorSamplesLinear[0] = (1u << 1) | (1u << 4);
    caps.msaaDepthSamples[kDepthFormat24] = (1u << 2) | (1u << 4);
    struct Case
    {
        int dimension, requested, expected;
        bool autoResolve;
    };
    const Case cases[] = {{kTexDim2D, 8, 4, false},
                          {kTexDim2D, 2, 1, false},
                          {kTexDimCUBE, 8, 1, false},
                          {kTexDim2D, 8, 4, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dimension << " " << c.requested << " auto " << c.autoResolve);
        caps.hasMultiSampleAutoResolve = c.autoResolve;
        RenderTexture* texture = NewRenderTexture(64, 64);
        texture->SetDimension(c.dimension);
        texture->SetAntiAliasing(c.requested);
        ASSERT_TRUE(texture->Create());
        EXPECT_EQ(texture->GetColorSurface()->samples, c.expected);
        const bool resolved = c.expected > 1 && !c.autoResolve;
        ASSERT_EQ(texture->GetResolvedColorSurface() != nullptr, resolved);
        if (resolved)
        {
            // The texture is sampled through the single-sample surface; the anti-aliased one has no
            // identifier and the resolved one is flagged.
            EXPECT_EQ(texture->GetColorSurface()->textureID, 0);
            EXPECT_EQ(texture->GetResolvedColorSurface()->textureID, texture->GetTextureID());
            EXPECT_EQ(texture->GetResolvedColorSurface()->samples, 1);
            EXPECT_NE(texture->GetResolvedColorSurface()->flags & kSurfaceResolved, 0u);
        }
        else
            EXPECT_EQ(texture->GetColorSurface()->textureID, texture->GetTextureID());
    }
}

TEST_F(RenderTextureFixture, ADepthTextureWithoutDepthBufferGetsSixteenBitsAndAWarning)
{
    RenderTexture* texture = NewRenderTexture(128, 128, kRTFormatShadowMap, kDepthFormatNone);
    ASSERT_TRUE(texture->Create());
    EXPECT_TRUE(Contains(Messages(),
                         "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth "
                         "buffer. Changing to a 16 bit depth buffer."));
    EXPECT_EQ(texture->GetDepthFormat(), kDepthFormat16);
    EXPECT_EQ(texture->GetDepthCompareMode(), 0);
    // The colour half has no storage; the depth surface carries the texture and compares.
    EXPECT_NE(texture->GetColorSurface()->flags & kSurfaceNoStorage, 0u);
    EXPECT_EQ(texture->GetColorSurface()->textureID, 0);
    EXPECT_EQ(texture->GetDepthSurface()->textureID, texture->GetTextureID());
    EXPECT_NE(texture->GetDepthSurface()->flags & kSurfaceShadowMap, 0u);
    EXPECT_EQ(texture->GetDepthSurface()->format, kDepthFormat16);
    // Depth contents only: 128 x 128 x 2 bytes.
    EXPECT_EQ(texture->GetRegisteredMemorySize(), 128 * 128 * 2);
}

TEST_F(RenderTextureFixture, CreationRegistersSizeIdentifiersAndSurfaces)
{
    GetGraphicsCaps().hasSampleableDepthSurface = true;
    RenderTexture* texture = NewRenderTexture(64, 32);
    texture->SetMipMap(true);
    ASSERT_TRUE(texture->Create());
    // 64 x 32 x 4 colour bytes, a third more for mips, 64 x 32 x 4 depth bytes.
    const int expected = 64 * 32 * 4 + 64 * 32 * 4 / 3 + 64 * 32 * 4;
    EXPECT_EQ(texture->GetRegisteredMemorySize(), expected);
    EXPECT_EQ(m_Device.GetFrameStats().GetRenderTextureBytes(), expected);
    EXPECT_EQ(TextureIDMap::Find(texture->GetTextureID()), texture);
    EXPECT_TRUE(texture->GetOwnsDepthTexture());
    EXPECT_EQ(TextureIDMap::Find(texture->GetSecondaryTextureID()), texture);
    EXPECT_EQ(texture->GetDepthSurface()->textureID, texture->GetSecondaryTextureID());
    EXPECT_EQ(FindRenderTextureForSurface(texture->GetColorSurface()), texture);
    EXPECT_EQ(FindRenderTextureForSurface(texture->GetDepthSurface()), texture);
    EXPECT_EQ(texture->CountMipmaps(), 7);
    EXPECT_NE(texture->GetColorSurface()->flags & (kSurfaceMipMaps | kSurfaceAutoGenerateMips), 0u);

    RenderSurfaceBase* color = texture->GetColorSurface();
    texture->Release();
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(FindRenderTextureForSurface(color), nullptr);
    EXPECT_EQ(m_Device.GetFrameStats().GetRenderTextureBytes(), 0);
    EXPECT_EQ(texture->GetRegisteredMemorySize(), 0);
    EXPECT_EQ(m_Device.CountCalls("DestroyRenderSurfacePlatform"), 2u);
}

TEST_F(RenderTextureFixture, SettersAreRefusedOnceCreatedWhileInvalidValuesAlwaysAre)
{
    RenderTexture* texture = NewRenderTexture(64, 64);
    ASSERT_TRUE(texture->Create());
    struct Case
    {
        std::function<void(RenderTexture&)> set;
        const char* message;
    };
    const Case cases[] = {
        {[](RenderTexture& t) { t.SetWidth(32); },
         "Setting width of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetHeight(32); },
         "Setting height of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetAntiAliasing(2); },
         "Setting anti-aliasing of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetAntiAliasing(3); }, "Invalid antiAliasing value (must be 1, 2, 4 or 8)"},
        {[](RenderTexture& t) { t.SetDepthFormat(0); },
         "Setting depth format of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetDepthFormat(3); }, "Invalid DepthBufferFormat!"},
        {[](RenderTexture& t) { t.SetColorFormat(2); },
         "Setting color format of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetColorFormat(22); }, "Invalid RenderTextureFormat!"},
        {[](RenderTexture& t) { t.SetMipMap(true); },
         "Setting mipmap mode of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetGenerateMips(false); },
         "Setting mipmap generation of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetSRGBReadWrite(true); },
         "Setting sRGB mode of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetDimension(kTexDimCUBE); },
         "Setting dimension of already created render texture is not supported!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        m_Log.clear();
        c.set(*texture);
        ASSERT_EQ(m_Log.entries().size(), 1u);
        EXPECT_EQ(m_Log.entries()[0].message, c.message);
        EXPECT_NE(m_Log.entries()[0].mode & kLogModeError, 0);
    }
    EXPECT_EQ(texture->GetWidth(), 64);
    EXPECT_EQ(texture->GetHeight(), 64);
    EXPECT_EQ(texture->GetAntiAliasing(), 1);
    EXPECT_EQ(texture->GetDepthFormat(), kDepthFormat24);
    EXPECT_EQ(texture->GetColorFormat(), 0);
    EXPECT_FALSE(texture->GetMipMap());
    EXPECT_TRUE(texture->GetGenerateMips());
    EXPECT_EQ(texture->GetDimension(), kTexDim2D);
}

TEST_F(RenderTextureFixture, ManualMipGenerationNeedsNoDepthBuffer)
{
    RenderTexture* texture = NewRenderTexture(64, 64);
    texture->SetMipMap(true);
    texture->SetGenerateMips(false);
    EXPECT_TRUE(texture->GetGenerateMips());
    EXPECT_TRUE(
        Contains(Messages(), "Mipmapped RenderTextures with manual mip generation can't have depth buffer"));
    texture->SetDepthFormat(kDepthFormatNone);
    texture->SetGenerateMips(false);
    EXPECT_FALSE(texture->GetGenerateMips());
    // A default-format request takes the device's default.
    texture->SetColorFormat(kRTFormatDefault);
    EXPECT_EQ(texture->GetColorFormat(), m_Device.GetDefaultRTFormat());
}

TEST_F(RenderTextureFixture, AwakeAfterLoadRepairsLoadedValues)
{
    RenderTexture* texture = NewRenderTexture(100, 0, kRTFormatDepth);
    texture->SetDimension(kTexDimCUBE);
    texture->SetAntiAliasing(8);
    texture->GetSettings().m_WrapMode = 0;
    texture->AwakeAfterLoad(4);
    EXPECT_EQ(texture->GetWidth(), 100);
    EXPECT_EQ(texture->GetHeight(), 100); // a cube is square
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
    EXPECT_FALSE(texture->GetMipMap());
}

TEST_F(RenderTextureFixture, TheTargetSetUpTranslatesFlagsAndConsumesPendingActionsOnce)
{
    RenderTexture* texture = NewRenderTexture(64, 64);
    ASSERT_TRUE(texture->Create());
    struct Case
    {
        uint32_t flags;
        uint8_t setupFlags;
        uint8_t colorLoad, depthLoad;
    };
    const Case cases[] = {{0, 0, 0, 0},
                          {kRTDontLoadColor, 1, 2, 0},
                          {kRTDontLoadDepth, 2, 0, 2},
                          {kRTPassOnFlag2, 8, 0, 0},
                          {kRTPassOnFlag16, 16, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        ASSERT_TRUE(RenderTexture::SetActive(texture, 0, -1, c.flags));
        const RenderTargetSetup& setup = m_Device.GetActiveTargets();
        EXPECT_EQ(setup.flags, c.setupFlags);
        EXPECT_EQ(setup.colorLoadAction[0], c.colorLoad);
        EXPECT_EQ(setup.depthLoadAction, c.depthLoad);
        EXPECT_EQ(setup.color[0], texture->GetColorSurface());
        EXPECT_EQ(RenderTexture::GetActive(), texture);
    }

    texture->GetColorSurface()->loadAction = 2;
    texture->GetDepthSurface()->storeAction = 1;
    RenderTexture::SetActive(texture);
    EXPECT_EQ(m_Device.GetActiveTargets().colorLoadAction[0], 2);
    EXPECT_EQ(m_Device.GetActiveTargets().depthStoreAction, 1);
    RenderTexture::SetActive(texture);
    EXPECT_EQ(m_Device.GetActiveTargets().colorLoadAction[0], 0);
    EXPECT_EQ(m_Device.GetActiveTargets().depthStoreAction, 0);
}

TEST_F(RenderTextureFixture, ViewportMipAndProjectionFollowTheBoundTarget)
{
    RenderTexture* texture = NewRenderTexture(64, 32);
    texture->SetMipMap(true);
    ASSERT_TRUE(RenderTexture::SetActive(texture, 2));
    EXPECT_EQ(m_Device.GetActiveTargets().mipLevel, 2);
    EXPECT_EQ(m_Device.GetViewport(), RectT<int>(0, 0, 16, 8));
    EXPECT_TRUE(m_Device.GetInvertProjectionMatrix());
    // A level beyond the chain is clamped to the last one.
    RenderTexture::SetActive(texture, 40);
    EXPECT_EQ(m_Device.GetActiveTargets().mipLevel, 6);

    RenderTexture::SetActive(texture, 1);
    texture->SetFlipProjection(false);
    RenderTexture::SetActive(texture, 0, -1, kRTKeepViewport);
    EXPECT_EQ(m_Device.GetViewport(), RectT<int>(0, 0, 32, 16));
    EXPECT_FALSE(m_Device.GetInvertProjectionMatrix());

    RenderTexture::SetActive(nullptr, 3);
    EXPECT_EQ(m_Device.GetActiveTargets().color[0], BackColor());
    EXPECT_EQ(m_Device.GetActiveTargets().mipLevel, 0);
    EXPECT_EQ(m_Device.GetViewport(), RectT<int>(0, 0, 640, 480));
    EXPECT_FALSE(m_Device.GetInvertProjectionMatrix());
    BackColor()->flags |= kSurfaceBackBufferInvertsProjection;
    RenderTexture::SetActive(nullptr);
    EXPECT_TRUE(m_Device.GetInvertProjectionMatrix());
    GetGraphicsCaps().projectionNeverInverted = true;
    RenderTexture::SetActive(texture);
    EXPECT_FALSE(m_Device.GetInvertProjectionMatrix());
}

TEST_F(RenderTextureFixture, ATextureThatCannotBeCreatedBindsTheBackBuffer)
{
    RenderTexture* texture = NewRenderTexture(5000, 64);
    EXPECT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_EQ(m_Device.GetActiveTargets().color[0], BackColor());
    EXPECT_EQ(m_Device.GetViewport(), RectT<int>(0, 0, 640, 480));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(RenderTextureFixture, SwitchingAwayResolvesAnAntiAliasedTarget)
{
    RenderTexture* texture = NewRenderTexture(64, 64);
    texture->SetAntiAliasing(4);
    RenderTexture::SetActive(texture);
    EXPECT_EQ(m_Device.CountCalls("ResolveColorSurface"), 0u);
    // Binding it again keeps it bound: nothing to resolve, unless its contents are not to be kept.
    RenderTexture::SetActive(texture);
    EXPECT_EQ(m_Device.CountCalls("ResolveColorSurface"), 0u);
    RenderTexture::SetActive(texture, 0, -1, kRTDontLoadDepth);
    EXPECT_EQ(m_Device.CountCalls("ResolveColorSurface"), 1u);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(m_Device.CountCalls("ResolveColorSurface"), 2u);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(m_Device.CountCalls("ResolveColorSurface"), 2u);
}

TEST_F(RenderTextureFixture, AVolumeTargetIsRefusedAndReportedOnce)
{
    ClearLogMessagesOnce();
    RenderTexture* texture = NewRenderTexture(16, 16);
    texture->SetDimension(kTexDim3D);
    texture->SetVolumeDepth(4);
    RenderSurfaceBase* before = m_Device.GetActiveTargets().color[0];
    EXPECT_FALSE(RenderTexture::SetActive(texture));
    EXPECT_FALSE(RenderTexture::SetActive(texture));
    EXPECT_EQ(m_Device.GetActiveTargets().color[0], before);
    int reports = 0;
    for (const std::string& message : Messages())
        reports += message == "3D RenderTexture cannot be set as active render target";
    EXPECT_EQ(reports, 1);
}

TEST_F(RenderTextureFixture, ReleasingTheActiveTargetBindsTheBackBufferFirst)
{
    RenderTexture* texture = NewRenderTexture(64, 64);
    RenderTexture::SetActive(texture);
    ASSERT_EQ(RenderTexture::GetActive(), texture);
    texture->Release();
    ASSERT_FALSE(m_Log.entries().empty());
    EXPECT_EQ(m_Log.entries()[0].message, "Releasing render texture that is set to be RenderTexture.active!");
    EXPECT_EQ(m_Log.entries()[0].context, texture->GetInstanceID());
    EXPECT_EQ(m_Device.GetActiveTargets().color[0], BackColor());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(texture->IsCreated());
    // Released, not destroyed: binding creates it again.
    RenderTexture::SetActive(texture);
    EXPECT_TRUE(texture->IsCreated());
}

TEST_F(RenderTextureFixture, ReleaseAllLetsEveryTextureGoAndBindsTheBackBuffer)
{
    RenderTexture* first = NewRenderTexture(64, 64);
    RenderTexture* second = NewRenderTexture(32, 32);
    first->AwakeAfterLoad(4);
    second->AwakeAfterLoad(4);
    RenderTexture::SetActive(first);
    ASSERT_TRUE(second->Create());
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(first->IsCreated());
    EXPECT_FALSE(second->IsCreated());
    EXPECT_EQ(m_Device.GetActiveTargets().color[0], BackColor());
    // No complaint: the back buffer was bound first.
    EXPECT_FALSE(Contains(Messages(), "Releasing render texture that is set to be RenderTexture.active!"));
}

TEST_F(RenderTextureFixture, GrabPixelsClipsTheRectangleToTheTexture)
{
    RenderTexture* texture = NewRenderTexture(32, 16);
    texture->GrabPixels(-4, 2, 50, 40);
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(m_Device.CountCalls("GrabIntoRenderTexture 0 2 32 16"), 1u);
    EXPECT_EQ(m_Device.GetFrameStats().GetGrabCount(), 1);
}

TEST_F(RenderTextureFixture, VerticalTexelSizeSignRecordsAFlip)
{
    RenderTexture* texture = NewRenderTexture(32, 16);
    EXPECT_FALSE(texture->CorrectVerticalTexelSize(false));
    EXPECT_LT(texture->GetTexelSizeY(), 0.0f);
    EXPECT_TRUE(texture->CorrectVerticalTexelSize(false));
    EXPECT_FALSE(texture->CorrectVerticalTexelSize(true));
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 1.0f / 16.0f);
    GetGraphicsCaps().projectionNeverInverted = true;
    EXPECT_TRUE(texture->CorrectVerticalTexelSize(false));
    EXPECT_GT(texture->GetTexelSizeY(), 0.0f);
}

TEST_F(RenderTextureFixture, TheSurfaceMapReplacesAndForgetsOwners)
{
    RenderTexture* a = NewRenderTexture(8, 8);
    RenderTexture* b = NewRenderTexture(8, 8);
    RenderSurfaceBase surface = {};
    RegisterRenderSurface(nullptr, a);
    EXPECT_EQ(FindRenderTextureForSurface(nullptr), nullptr);
    RegisterRenderSurface(&surface, a);
    RegisterRenderSurface(&surface, b);
    EXPECT_EQ(FindRenderTextureForSurface(&surface), b);
    UnregisterRenderSurface(&surface);
    EXPECT_EQ(FindRenderTextureForSurface(&surface), nullptr);
}

TEST_F(RenderTextureFixture, TheStoredFormKeepsItsFieldOrderAndRoundTrips)
{
    RenderTexture* texture = NewRenderTexture(320, 200, 2, kDepthFormat16);
    texture->SetName("");
    texture->SetAntiAliasing(4);
    texture->SetGenerateMips(false);
    texture->GetSettings().m_FilterMode = 2;
    texture->GetSettings().m_Aniso = 3;
    texture->GetSettings().m_MipBias = 0.5f;
    dynamic_array<UInt8> buffer;
    {
        MemoryCacheWriter writer(buffer);
        BinaryWriteTransfer transfer(0);
        transfer.SetupWrite(writer);
        texture->TransferBinaryWrite(transfer);
        transfer.CompleteWriting();
    }
    // Empty name, five ints (depth format before colour format), three flags and padding, then
    // the sampler settings.
    ASSERT_EQ(buffer.size(), 4u + 20u + 4u + 16u);
    auto int32At = [&](size_t offset)
    {
        int32_t value;
        std::memcpy(&value, buffer.data() + offset, 4);
        return value;
    };
    EXPECT_EQ(int32At(4), 320);
    EXPECT_EQ(int32At(8), 200);
    EXPECT_EQ(int32At(12), 4);
    EXPECT_EQ(int32At(16), kDepthFormat16);
    EXPECT_EQ(int32At(20), 2);
    EXPECT_EQ(buffer[24], 0); // mip map
    EXPECT_EQ(buffer[25], 0); // generate mips
    EXPECT_EQ(buffer[26], 0); // sRGB
    EXPECT_EQ(int32At(28), 2);
    EXPECT_EQ(int32At(32), 3);
    EXPECT_EQ(int32At(40), 1); // clamp, set at construction

    RenderTexture* loaded = NewRenderTexture(1, 1);
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer read(0);
    read.SetupRead(reader, 0, buffer.size());
    loaded->TransferBinaryRead(read);
    EXPECT_EQ(read.EndReading(), buffer.size());
    EXPECT_EQ(loaded->GetWidth(), 320);
    EXPECT_EQ(loaded->GetHeight(), 200);
    EXPECT_EQ(loaded->GetAntiAliasing(), 4);
    EXPECT_EQ(loaded->GetDepthFormat(), kDepthFormat16);
    EXPECT_EQ(loaded->GetColorFormat(), 2);
    EXPECT_FALSE(loaded->GetGenerateMips());
    EXPECT_EQ(loaded->GetSettings().m_MipBias, 0.5f);
}

TEST_F(RenderTextureFixture, AsATexturePropertyItReplacesAnyScaleAndOffset)
{
    RenderTexture* texture = NewRenderTexture(64, 32);
    ASSERT_TRUE(texture->Create());
    ShaderPropertySheet sheet(kMemMaterial);
    const ShaderPropertyID name = ShaderPropertyID::GetID("_GrabTexture");
    sheet.SetTextureFromID(name, 99, kTexDim2D);
    sheet.SetTextureScaleOffset(name, Vector2f(3.0f, 4.0f), Vector2f(0.5f, 0.25f));

    texture->SetTextureProperty(sheet, name);
    const ShaderTextureEntry entry = sheet.GetTextureEntry(sheet.FindPropertyOffset(name, kShaderPropTexture));
    EXPECT_EQ(entry.textureID, texture->GetTextureID());
    EXPECT_EQ(entry.dimension, kTexDim2D);
    ASSERT_GE(entry.scaleOffsetOffset, 0);
    const Vector4f scaleOffset = sheet.GetVectorValue(entry.scaleOffsetOffset);
    EXPECT_EQ(scaleOffset.x, 1.0f);
    EXPECT_EQ(scaleOffset.y, 1.0f);
    EXPECT_EQ(scaleOffset.z, 0.0f);
    EXPECT_EQ(scaleOffset.w, 0.0f);
    ASSERT_GE(entry.texelSizeOffset, 0);
    const Vector4f texelSize = sheet.GetVectorValue(entry.texelSizeOffset);
    EXPECT_FLOAT_EQ(texelSize.x, 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(texelSize.y, 1.0f / 32.0f);
}
