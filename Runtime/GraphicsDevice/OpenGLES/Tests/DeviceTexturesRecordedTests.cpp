#include <gtest/gtest.h>

#include <vector>

#include "Platform/iOS/ShellGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TextureGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLTable.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Memory/MemoryManager.h"

// The device's texture and render-target operations with every GL call it makes recorded: the
// device starts on Mesa (it needs a context to start), then its GL table is swapped for the
// recorders, so what it issues afterwards is only recorded.
namespace
{
GLRecorder& Calls()
{
    return GLRecorder::Get();
}

// Distinct names, so that deleted and live textures can be told apart.
void GL_APIENTRY DistinctGenTextures(GLsizei n, GLuint* names)
{
    static GLuint next = 1000;
    for (GLsizei i = 0; i < n; ++i)
        names[i] = next++;
    Calls().calls.push_back({"glGenTextures", {n}});
}

class RecordedDeviceGLES : public GLESDeviceSurfaces
{
public:
    RecordedDeviceGLES()
    {
        if (device == nullptr) return;
        Calls().Reset();
        FillRecordingGLTable(device->GetApi());
        device->GetApi().glGenTextures = DistinctGenTextures;
    }

    // A texture-backed colour surface (RGBA8), or a depth surface, or a placeholder.
    RenderSurfaceGLES* Surface(bool colour, uint32_t flags = 0)
    {
        RenderSurfaceGLES* surface = NewSurface(32, 32, colour);
        surface->textureID = ++s_NextID;
        surface->flags = flags;
        surface->format = colour ? 0 : 2;
        EXPECT_TRUE(colour ? device->CreateRenderColorSurfacePlatform(surface, 0)
                           : device->CreateRenderDepthSurfacePlatform(surface, 0));
        return surface;
    }

    static RenderTargetSetup Setup(RenderSurfaceBase* colour, RenderSurfaceBase* depth, uint8_t flags = 0)
    {
        RenderTargetSetup setup;
        setup.color[0] = colour;
        setup.colorCount = 1;
        setup.depth = depth;
        setup.flags = flags;
        return setup;
    }

    int TargetChanges() const { return device->GetFrameStats().GetRenderTargetChanges(); }

private:
    static inline int32_t s_NextID = 70000;
};

} // namespace

TEST(RecordedGLESDeviceTextures, RecordsMadeOnFirstUseAndBoundOnlyWhenTheUnitChanges)
{
    RecordedDeviceGLES fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;

    device.SetTextureParams(500, 4, 1, 1, 1, 0.0f, false, 0, 2);
    const TextureGLES* record = FindTextureGLES(500);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->texture, 0u);
    EXPECT_EQ(record->target, 4) << "the dimension given with the first parameters";
    EXPECT_EQ(Calls().Count("glBindTexture", {GL_TEXTURE_CUBE_MAP, record->texture}), 1);

    // Trilinear filtering needs mips: without them the texture is filtered bilinearly.
    struct Case
    {
        bool hasMips;
        GLint minFilter;
    };
    for (const Case& test : {Case{false, GL_LINEAR}, Case{true, GL_LINEAR_MIPMAP_LINEAR}})
    {
        Calls().Reset();
        device.SetTextureParams(501, 2, 2, 0, 1, 0.0f, test.hasMips, 0, 2);
        EXPECT_EQ(Calls().Count("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, test.minFilter}), 1)
            << "mips " << test.hasMips;
        EXPECT_EQ(Calls().Count("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}), 1);
    }

    Calls().Reset();
    const GfxTextureBinding bindings[] = {{500, 2, 0}, {501, 3, 0}, {9999, 4, 0}};
    device.SetTextures(kShaderStageFragment, 3, bindings);
    EXPECT_EQ(Calls().Count("glBindTexture", {GL_TEXTURE_CUBE_MAP, record->texture}), 1)
        << "a texture binds with the target of its record";
    EXPECT_EQ(device.GetState().units[4].texture, 0) << "an ID without a record binds none";
    Calls().Reset();
    device.SetTextures(kShaderStageFragment, 3, bindings);
    EXPECT_EQ(Calls().Count("glBindTexture"), 0) << "units already holding the textures";
}

TEST(RecordedGLESDeviceTextures, DeletingATextureMakesItsUnitBindAgain)
{
    RecordedDeviceGLES fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;
    std::vector<uint8_t> pixels(4 * 4 * 4, 0x55);
    device.UploadTexture2D(600, 2, pixels.data(), pixels.size(), 4, 4, 4, 1, 0, 0, 0);
    const GLuint name = GetGLTextureName(600);
    ASSERT_NE(name, 0u);
    const GfxTextureBinding onUnit3[] = {{600, 3, 0}};
    device.SetTextures(kShaderStageFragment, 1, onUnit3);

    Calls().Reset();
    device.DeleteTexture(600);
    EXPECT_EQ(Calls().Count("glDeleteTextures"), 1);
    EXPECT_EQ(FindTextureGLES(600), nullptr);
    device.DeleteTexture(600);
    EXPECT_EQ(Calls().Count("glDeleteTextures"), 1) << "a second delete finds no record";

    // GL hands the name out again: the unit must not think it still holds it.
    device.RegisterNativeTexture(601, reinterpret_cast<void*>(uintptr_t(name)));
    Calls().Reset();
    const GfxTextureBinding again[] = {{601, 3, 0}};
    device.SetTextures(kShaderStageFragment, 1, again);
    EXPECT_EQ(Calls().Count("glBindTexture", {GL_TEXTURE_2D, name}), 1);
}

TEST(RecordedGLESDeviceTextures, NativeTexturesAreRegisteredNotOwned)
{
    RecordedDeviceGLES fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;
    device.RegisterNativeTexture(700, reinterpret_cast<void*>(uintptr_t(4321)));
    EXPECT_EQ(device.GetNativeTexturePointer(700), reinterpret_cast<void*>(uintptr_t(4321)));
    Calls().Reset();
    device.UnregisterNativeTexture(700);
    EXPECT_EQ(Calls().Count("glDeleteTextures"), 0) << "the texture belongs to whoever made it";
    EXPECT_EQ(device.GetNativeTexturePointer(700), nullptr);
    device.DeleteTexture(700);
    device.SetTextureName(700, "gone");
    EXPECT_TRUE(Calls().calls.empty()) << "IDs without a record do nothing";

    device.RegisterNativeTexture(-1, reinterpret_cast<void*>(uintptr_t(5)));
    EXPECT_EQ(device.GetNativeTexturePointer(-1), nullptr) << "the map's reserved key";
}

TEST(RecordedGLESDeviceTextures, UploadsCreateTheRecordWithTheirDimension)
{
    RecordedDeviceGLES fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;
    std::vector<uint8_t> bytes(6 * 16 * 4, 0x11);
    device.UploadTextureCube(800, bytes.data(), bytes.size(), 4, 4, 1, 0, 0);
    ASSERT_NE(FindTextureGLES(800), nullptr);
    EXPECT_EQ(FindTextureGLES(800)->target, 4);
    EXPECT_EQ(Calls().Count("glTexImage2D", {GL_TEXTURE_CUBE_MAP_POSITIVE_X + 5, 0, GL_RGBA, 4, 4, GL_RGBA,
                                             GL_UNSIGNED_BYTE}) +
                  Calls().Count("glTexStorage2D", {GL_TEXTURE_CUBE_MAP, 1, GL_RGBA8, 4, 4}),
              1)
        << "six faces of one chain each";

    Calls().Reset();
    device.UploadTextureSubData2D(801, bytes.data(), 16, 0, 0, 0, 2, 2, 4, 0);
    ASSERT_NE(FindTextureGLES(801), nullptr);
    EXPECT_EQ(FindTextureGLES(801)->target, 2);
    EXPECT_EQ(Calls().Count("glGenTextures"), 1);
}

TEST(RecordedGLESDeviceTargets, EqualSetUpsCountOneChangeUnlessForced)
{
    RecordedDeviceGLES fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;
    RenderSurfaceGLES* colour = fixture.Surface(true);
    RenderSurfaceGLES* other = fixture.Surface(true);
    RenderSurfaceGLES* depth = fixture.Surface(false);
    const int start = fixture.TargetChanges();

    device.SetRenderTargets(RecordedDeviceGLES::Setup(colour, depth));
    device.SetRenderTargets(RecordedDeviceGLES::Setup(colour, depth));
    EXPECT_EQ(fixture.TargetChanges(), start + 1);
    device.SetRenderTargets(RecordedDeviceGLES::Setup(colour, depth, 0x10));
    EXPECT_EQ(fixture.TargetChanges(), start + 2) << "the force bit applies an equal set-up again";

    // The key is the storage: a copy of the surface record naming the same texture is equal.
    RenderSurfaceGLES copy = *colour;
    device.SetRenderTargets(RecordedDeviceGLES::Setup(&copy, depth));
    EXPECT_EQ(fixture.TargetChanges(), start + 2);
    device.SetRenderTargets(RecordedDeviceGLES::Setup(other, depth));
    EXPECT_EQ(fixture.TargetChanges(), start + 3);
    RenderTargetSetup mip1 = RecordedDeviceGLES::Setup(other, depth);
    mip1.mipLevel = 1;
    device.SetRenderTargets(mip1);
    EXPECT_EQ(fixture.TargetChanges(), start + 4) << "another mip level";
}

TEST(RecordedGLESDeviceTargets, ResolveRefusesWrongSurfacesWithItsWarnings)
{
    RecordedDeviceGLES fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;
    RenderSurfaceGLES* colour = fixture.Surface(true);
    RenderSurfaceGLES* texturedSource = fixture.Surface(true);
    RenderSurfaceGLES* depth = fixture.Surface(false);
    LogCapture log;
    Calls().Reset();
    device.ResolveColorSurface(depth, colour);
    EXPECT_EQ(log.Count("RenderTexture: Resolving non-color surfaces."), 1);
    device.ResolveColorSurface(texturedSource, colour);
    EXPECT_EQ(log.Count("RenderTexture: Resolving NULL buffers."), 1) << "a source without a renderbuffer";
    EXPECT_TRUE(Calls().calls.empty()) << "a refused resolve touches nothing";
}

TEST(RecordedGLESDeviceTargets, GrabIntoTheBackBufferDoesNothing)
{
    RecordedDeviceGLES fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;
    device.SetRenderTargets(RecordedDeviceGLES::Setup(fixture.Surface(true), nullptr));
    Calls().Reset();
    device.GrabIntoRenderTexture(device.GetBackBufferColorSurface(), nullptr, 0, 0, 8, 8);
    device.GrabIntoRenderTexture(nullptr, nullptr, 0, 0, 8, 8);
    EXPECT_TRUE(Calls().calls.empty());
}

TEST(RecordedGLESDeviceTargets, PlaceholderColourAndDepthSurfacesAreLeftOutOfTheKey)
{
    RecordedDeviceGLES fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;
    RenderSurfaceGLES* depth = fixture.Surface(false);
    RenderSurfaceGLES* placeholderA = fixture.Surface(true, kSurfaceNoStorage);
    RenderSurfaceGLES* placeholderB = fixture.Surface(true, kSurfaceNoStorage);
    const int start = fixture.TargetChanges();
    device.SetRenderTargets(RecordedDeviceGLES::Setup(placeholderA, depth));
    device.SetRenderTargets(RecordedDeviceGLES::Setup(placeholderB, depth));
    EXPECT_EQ(fixture.TargetChanges(), start + 1) << "depth-only set-ups with different placeholders";
}
