#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/Metal/FinalBlitMetal.h"
#include "Runtime/GraphicsDevice/Metal/RenderPassMetal.h"
#include "Runtime/GraphicsDevice/Metal/TexturesMetal.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalDrawTestSupport.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
class GfxDeviceMetalSurfaceTest : public MetalDrawFixture
{
protected:
    RenderSurfaceMetal* Colour(int width, int height, int format, int samples = 1, uint32_t flags = 0, int dim = 2)
    {
        return AsSurfaceMetal(
            m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), width, height, dim, samples, format, 0, flags));
    }
    RenderSurfaceMetal* Depth(int width, int height, int depthFormat)
    {
        return AsSurfaceMetal(m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), width, height, 2,
                                                                 depthFormat, 0, 0));
    }
    void Destroy(RenderSurfaceMetal*& surface)
    {
        RenderSurfaceBase* base = surface;
        m_Device->DestroyRenderSurface(base);
        surface = nullptr;
    }
    // The surfaces made current as the engine binds them, pending actions taken.
    void Target(RenderSurfaceBase* colour, RenderSurfaceBase* depth)
    {
        RenderTargetSetup setup;
        setup.color[0] = colour;
        setup.depth = depth;
        setup.colorCount = 1;
        TakePendingSurfaceActions(setup);
        m_Device->SetRenderTargets(setup);
    }
};

TEST_F(GfxDeviceMetalSurfaceTest, ColourSurfacesGetTexturesOfTheirFormatSamplesAndDimension)
{
    struct Case
    {
        const char* what;
        int format, samples, dim;
        uint32_t flags;
        uint32_t pixelFormat;
        mtl::MTLTextureType type;
        int textureSamples, levels;
        bool resolve;
    };
    const Case cases[] = {
        {"BGRA", 0, 1, 2, 0, 80, mtl::MTLTextureType2D, 1, 1, false},
        {"BGRA sRGB", 0, 1, 2, kSurfaceSRGB, 81, mtl::MTLTextureType2D, 1, 1, false},
        {"half floats", 2, 1, 2, 0, 115, mtl::MTLTextureType2D, 1, 1, false},
        {"565", 4, 1, 2, 0, 40, mtl::MTLTextureType2D, 1, 1, false},
        {"RGBA8 sRGB", 7, 1, 2, kSurfaceSRGB, 71, mtl::MTLTextureType2D, 1, 1, false},
        {"10-10-10-2", 8, 1, 2, 0, 90, mtl::MTLTextureType2D, 1, 1, false},
        {"floats", 11, 1, 2, 0, 125, mtl::MTLTextureType2D, 1, 1, false},
        {"R8 sRGB", 16, 1, 2, kSurfaceSRGB, 11, mtl::MTLTextureType2D, 1, 1, false},
        {"R32 unsigned", 19, 1, 2, 0, 53, mtl::MTLTextureType2D, 1, 1, false},
        {"4 samples", 0, 4, 2, 0, 80, mtl::MTLTextureType2DMultisample, 4, 1, true},
        {"8 samples become 4", 20, 8, 2, 0, 80, mtl::MTLTextureType2DMultisample, 4, 1, true},
        {"a cube with mipmaps", 7, 1, 4, kSurfaceMipMaps, 70, mtl::MTLTextureTypeCube, 1, 5, false},
        {"a mipmapped 2D", 0, 1, 2, kSurfaceMipMaps, 80, mtl::MTLTextureType2D, 1, 5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RenderSurfaceMetal* surface = Colour(16, 16, c.format, c.samples, c.flags, c.dim);
        EXPECT_EQ(surface->flags & kSurfaceCreateFailed, 0u);
        ASSERT_NE(surface->mainTexture, nullptr);
        const mtl::MTLTexture& main = *surface->mainTexture;
        EXPECT_EQ(main.pixelFormat(), c.pixelFormat);
        EXPECT_EQ(main.textureType(), c.type);
        EXPECT_EQ(main.sampleCount(), c.textureSamples);
        EXPECT_EQ(main.mipmapLevelCount(), c.levels);
        EXPECT_EQ(main.width(), 16);
        EXPECT_EQ(GetNativeTextureMetal(surface->textureID), surface->mainTexture) << "registered under its ID";
        if (c.resolve)
        {
            ASSERT_NE(surface->secondTexture, nullptr);
            EXPECT_EQ(surface->secondTexture->textureType(), mtl::MTLTextureType2D);
            EXPECT_EQ(surface->secondTexture->sampleCount(), 1);
            EXPECT_EQ(surface->secondTexture->pixelFormat(), c.pixelFormat);
            EXPECT_EQ(surface->secondTexture->width(), 16);
        }
        else
            EXPECT_EQ(surface->secondTexture, nullptr);
        const int32_t id = surface->textureID;
        Destroy(surface);
        EXPECT_EQ(GetNativeTextureMetal(id), nullptr) << "destroyed with its surface";
    }
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
}

TEST_F(GfxDeviceMetalSurfaceTest, SurfacesMetalCannotMakeAreMarkedFailed)
{
    struct Case
    {
        const char* what;
        int width, format;
        const char* logged;
    };
    const Case cases[] = {
        {"a depth format given as colour", 16, 1, "has no Metal colour format"},
        {"format 10", 16, 10, "has no Metal colour format"},
        {"format 21", 16, 21, "has no Metal colour format"},
        {"0 wide", 0, 0, "no texture for a 0x16 render surface"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        RenderSurfaceMetal* surface = Colour(c.width, 16, c.format);
        EXPECT_NE(surface->flags & kSurfaceCreateFailed, 0u);
        EXPECT_EQ(surface->mainTexture, nullptr);
        EXPECT_EQ(GetNativeTextureMetal(surface->textureID), nullptr);
        EXPECT_EQ(log.CountContaining(c.logged), 1);
        Destroy(surface);
    }
    mtl::ClearMetalMisuseReports();
    // An unbacked surface needs no texture: no failure.
    RenderSurfaceMetal* unbacked = Colour(16, 16, 0, 1, kSurfaceNoStorage);
    EXPECT_EQ(unbacked->mainTexture, nullptr);
    Destroy(unbacked);
}

TEST_F(GfxDeviceMetalSurfaceTest, DepthSurfacesGetDepthAndStencilTextures)
{
    struct Case
    {
        int depthFormat;
        bool depth, stencil;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}})
    {
        SCOPED_TRACE("depth format " + std::to_string(c.depthFormat));
        RenderSurfaceMetal* surface = Depth(8, 4, c.depthFormat);
        EXPECT_EQ(surface->flags & kSurfaceCreateFailed, 0u);
        EXPECT_EQ(surface->mainTexture != nullptr, c.depth);
        EXPECT_EQ(surface->secondTexture != nullptr, c.stencil);
        if (c.depth)
        {
            EXPECT_EQ(surface->mainTexture->pixelFormat(), uint32_t(mtl::MTLPixelFormatDepth32Float));
        }
        if (c.stencil)
        {
            EXPECT_EQ(surface->secondTexture->pixelFormat(), uint32_t(mtl::MTLPixelFormatStencil8));
        }
        Destroy(surface);
    }
}

TEST_F(GfxDeviceMetalSurfaceTest, ResolveDiscardCopyAndNames)
{
    RenderSurfaceMetal* msaa = Colour(8, 4, 0, 4);
    RenderSurfaceMetal* plain = Colour(8, 4, 0);
    RenderSurfaceMetal* depth = Depth(8, 4, 2);
    ASSERT_NE(msaa->secondTexture, nullptr);
    // Drawn into with a clear, then resolved at the pass's store: the plain surface's ID samples it.
    m_Shell.StartFrame();
    Target(msaa, nullptr);
    m_Device->Clear(1, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->ResolveColorSurface(msaa, plain);
    EXPECT_EQ(plain->mainTexture, msaa->secondTexture);
    EXPECT_EQ(GetNativeTextureMetal(plain->textureID), msaa->secondTexture);
    EndFrame();
    const std::vector<uint8_t> red = {0, 0, 255, 255};
    EXPECT_EQ(PixelAt(*plain->mainTexture, 2, 2), red) << "the resolve was the pass's store";

    // Discarded: the next pass over it does not load.
    m_Shell.StartFrame();
    m_Device->DiscardContents(plain);
    EXPECT_EQ(plain->loadAction, 2);
    Target(plain, depth);
    Bind();
    SetStates();
    DrawQuad();
    const mtl::MTLRenderPassDescriptor& pass = GetMetalDeviceState().renderEncoder->pass();
    ASSERT_NE(pass.colorAttachments[0], nullptr);
    EXPECT_EQ(pass.colorAttachments[0]->texture, plain->mainTexture);
    EXPECT_EQ(pass.colorAttachments[0]->loadAction, mtl::MTLLoadActionDontCare);
    EXPECT_EQ(plain->loadAction, 0) << "for one binding only";
    EndFrame();

    // Names go on both textures; a copy holds the same textures.
    m_Device->SetRenderSurfaceName(msaa, "Camera Target");
    EXPECT_EQ(msaa->mainTexture->label, "Camera Target");
    EXPECT_EQ(msaa->secondTexture->label, "Camera Target");
    RenderSurfaceMetal* copy = AsSurfaceMetal(m_Device->AllocRenderSurface(true));
    m_Device->CopyRenderSurfaceDesc(copy, msaa);
    EXPECT_EQ(copy->mainTexture, msaa->mainTexture);
    EXPECT_EQ(copy->secondTexture, msaa->secondTexture);
    EXPECT_EQ(copy->width, 8);
    EXPECT_EQ(copy->samples, 4);
    m_Device->DeallocRenderSurface(copy);
    Destroy(msaa);
    Destroy(plain);
    Destroy(depth);
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
}

TEST_F(GfxDeviceMetalSurfaceTest, TheShellsSurfacesStandForItsTextures)
{
    const mtl::MTLTextureRef texture = m_Shell.NewTexture(mtl::MTLPixelFormatBGRA8Unorm, 8, 4);
    EXPECT_EQ(RegisterExternalTextureMetal(nullptr, nullptr), 0);
    const int32_t id = RegisterExternalTextureMetal(nullptr, texture);
    EXPECT_NE(id, 0);
    EXPECT_EQ(GetNativeTextureMetal(id), texture);

    ShellSurfaceDescMetal desc;
    desc.width = 8;
    desc.height = 4;
    desc.samples = 8;
    desc.backBuffer = true;
    RenderSurfaceMetal* surface = InitExternalSurfaceMetal(nullptr, true, 2, id, 0x2000, desc);
    EXPECT_EQ(surface->textureID, id);
    EXPECT_EQ(surface->samples, 4) << "1 to 4 samples";
    EXPECT_EQ(surface->flags, 0x2000u);
    EXPECT_TRUE(surface->backBuffer);
    EXPECT_TRUE(surface->colorSurface);
    // The same surface registers a new texture under its own ID.
    const mtl::MTLTextureRef next = m_Shell.NewTexture(mtl::MTLPixelFormatBGRA8Unorm, 8, 4);
    EXPECT_EQ(RegisterExternalTextureMetal(surface, next), id);
    EXPECT_EQ(GetNativeTextureMetal(id), next);
    // Reused unbacked: one sample, two-dimensional, no storage, no ID.
    desc.samples = 2;
    EXPECT_EQ(InitExternalSurfaceMetal(surface, false, 4, id, kSurfaceNoStorage, desc), surface);
    EXPECT_EQ(surface->textureID, 0);
    EXPECT_EQ(surface->samples, 1);
    EXPECT_EQ(surface->dim, 2);
    EXPECT_EQ(surface->flags, uint32_t(kSurfaceNoStorage));
    EXPECT_FALSE(surface->colorSurface);
    DeallocRenderSurfaceMetal(surface);
    RenderSurfaceMetal* unbacked = CreateUnbackedSurfaceMetal(true, desc);
    EXPECT_EQ(unbacked->width, 8);
    EXPECT_EQ(unbacked->height, 4);
    EXPECT_EQ(unbacked->samples, 1);
    EXPECT_EQ(unbacked->flags, uint32_t(kSurfaceNoStorage));
    EXPECT_TRUE(unbacked->backBuffer);
    DeallocRenderSurfaceMetal(unbacked);
    UnregisterNativeTextureMetal(id);
}

class FinalBlitMetalTest : public GfxDeviceMetalSurfaceTest
{
protected:
    RenderSurfaceMetal Drawable(uint32_t format)
    {
        RenderSurfaceMetal surface = MetalTestShell::Surface(true, 8, 4);
        surface.mainTexture = m_Shell.NewTexture(format, 8, 4);
        return surface;
    }
    FinalBlitResources m_Resources;
};

TEST_F(FinalBlitMetalTest, OnePipelinePerDrawableFormat)
{
    RenderSurfaceMetal bgra = Drawable(mtl::MTLPixelFormatBGRA8Unorm), bgra2 = Drawable(mtl::MTLPixelFormatBGRA8Unorm),
                       srgb = Drawable(mtl::MTLPixelFormatBGRA8Unorm_sRGB);
    const size_t before = m_Shell.device->pipelineStatesMade();
    ASSERT_TRUE(PrepareFinalBlitMetal(m_Resources, &bgra));
    const mtl::MTLRenderPipelineStateRef first = m_Resources.pipeline;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->label(), "Final Blit");
    EXPECT_EQ(first->descriptor().colorAttachments[0]->pixelFormat, uint32_t(mtl::MTLPixelFormatBGRA8Unorm));
    EXPECT_EQ(first->descriptor().depthAttachmentPixelFormat, uint32_t(mtl::MTLPixelFormatInvalid));
    EXPECT_EQ(first->descriptor().sampleCount, 1);
    const mtl::MTLBufferRef quad = m_Resources.vertexBuffer;
    ASSERT_TRUE(PrepareFinalBlitMetal(m_Resources, &bgra2));
    EXPECT_EQ(m_Resources.pipeline, first);
    EXPECT_EQ(m_Resources.destination, bgra2.mainTexture);
    EXPECT_EQ(m_Shell.device->pipelineStatesMade(), before + 1);
    ASSERT_TRUE(PrepareFinalBlitMetal(m_Resources, &srgb));
    EXPECT_NE(m_Resources.pipeline, first);
    EXPECT_EQ(m_Resources.pipeline->descriptor().colorAttachments[0]->pixelFormat,
              uint32_t(mtl::MTLPixelFormatBGRA8Unorm_sRGB));
    EXPECT_EQ(m_Shell.device->pipelineStatesMade(), before + 2);
    EXPECT_EQ(m_Resources.vertexBuffer, quad) << "the shader and quad are made once";
    EXPECT_EQ(m_Resources.indexBuffer->length(), 12u);
    EXPECT_EQ(quad->length(), 64u);
}

TEST_F(FinalBlitMetalTest, TheBlitEndsTheOpenPassAndDrawsTheSourceIntoTheDrawable)
{
    RenderSurfaceMetal* target = Colour(4, 2, 0);
    RenderSurfaceMetal drawable = Drawable(mtl::MTLPixelFormatBGRA8Unorm);
    m_Shell.StartFrame();
    Target(target, nullptr);
    m_Device->Clear(1, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    ASSERT_EQ(GetMetalDeviceState().passState, kMetalPassOpen);
    MetalDrawLog log;
    ASSERT_TRUE(PrepareFinalBlitMetal(m_Resources, &drawable));
    FinalBlitMetal(m_Resources, target->textureID);
    EXPECT_EQ(GetMetalDeviceState().passState, kMetalPassEnded) << "ended as every pass ends";
    EXPECT_EQ(GetMetalDeviceState().renderEncoder, nullptr);
    EXPECT_EQ(m_Resources.destination, nullptr) << "the drawable is not held past its blit";
    EndFrame();
    ASSERT_EQ(log.draws.size(), 1u);
    const mtl::MTLDrawRecord& draw = log.draws[0];
    EXPECT_EQ(draw.pipeline, m_Resources.pipeline);
    EXPECT_EQ(draw.fragmentTextures.at(0), target->mainTexture);
    EXPECT_EQ(draw.vertices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(draw.indexType, mtl::MTLIndexTypeUInt16);
    EXPECT_EQ(draw.cullMode, mtl::MTLCullModeNone);
    // The target's pass ran before: its clear is in the texture the blit sampled.
    EXPECT_EQ(PixelAt(*target->mainTexture, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
    Destroy(target);
}

TEST_F(FinalBlitMetalTest, ASourceWithoutATextureBindsNothing)
{
    RenderSurfaceMetal drawable = Drawable(mtl::MTLPixelFormatBGRA8Unorm);
    m_Shell.StartFrame();
    MetalDrawLog draws;
    LogCapture log;
    ASSERT_TRUE(PrepareFinalBlitMetal(m_Resources, &drawable));
    FinalBlitMetal(m_Resources, 4242);
    const mtl::MTLCommandBufferRef buffer = EndFrame();
    EXPECT_TRUE(draws.draws.empty());
    EXPECT_TRUE(EncodedCommands(buffer, "setFragmentTexture:atIndex:").empty());
    EXPECT_EQ(log.CountContaining("has no Metal texture"), 1);
    EXPECT_EQ(PixelAt(*drawable.mainTexture, 0, 0), (std::vector<uint8_t>{0, 0, 0, 255})) << "black, not the marker";
    EXPECT_TRUE(mtl::MetalMisuseReports().empty()) << mtl::MetalMisuseReports().front();
}
} // namespace
