#include <gtest/gtest.h>

#include "Runtime/GraphicsDevice/OpenGLES/FramebufferReadbackGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/Image/TextureFormat.h"

// The decisions behind grabs and read-backs, over the real format rows: whether a source must be
// resolved first, and which copy serves a grab.
namespace
{
enum : int
{
    kRGB8 = 1,
    kRGBA8 = 3,
    kR8 = 12,
    kRGB565 = 15,
    kRGBAHalf = 21,
    kR32I = 26,
    kRGBA32I = 28,
};

const char* PathName(GrabPathGLES path)
{
    switch (path)
    {
    case kGrabResolveStraight: return "resolve straight in";
    case kGrabCopy: return "copy";
    case kGrabBlit: return "blit";
    case kGrabReadAndUpload: return "read and upload";
    case kGrabDrawQuad: return "draw quad";
    default: return "unsupported";
    }
}
} // namespace

TEST(GrabRulesGLES, ResolveNeedAndCopyPathByFormatsAndLevel)
{
    struct Row
    {
        const char* name;
        GLContextLevel level;
        bool multiSample, autoResolve, blit;
        int sourceRow;
        bool sourceTexture;
        int samples;
        bool backBuffer;
        int backBufferSamples;
        bool whole;
        int destinationRow;
        bool needsResolve;
        GrabPathGLES path;
    };
    const Row rows[] = {
        {"4 samples into the same row, whole", kGLLevelES30, true, false, true, kRGBA8, false, 4, false, 0, true,
         kRGBA8, true, kGrabResolveStraight},
        {"4 samples into a covered layout, whole", kGLLevelES30, true, false, true, kRGBA8, false, 4, false, 0, true,
         kRGB8, true, kGrabResolveStraight},
        {"4 samples, part of the target", kGLLevelES30, true, false, true, kRGBA8, false, 4, false, 0, false, kRGBA8,
         true, kGrabDrawQuad},
        {"4 samples of 565 into RGBA8 (no alpha to give)", kGLLevelES30, true, false, true, kRGB565, false, 4, false,
         0, true, kRGBA8, true, kGrabDrawQuad},
        {"multisampled back buffer", kGLLevelES30, true, false, true, kRGBA8, false, 1, true, 4, false, kRGBA8, true,
         kGrabDrawQuad},
        {"single-sampled back buffer", kGLLevelES30, true, false, true, kRGBA8, false, 1, true, 0, false, kRGBA8,
         false, kGrabCopy},
        {"samples but no multisampling", kGLLevelES30, false, false, true, kRGBA8, false, 4, false, 0, true, kRGBA8,
         false, kGrabCopy},
        {"samples resolved by the GL itself", kGLLevelES30, true, true, true, kRGBA8, false, 4, false, 0, true,
         kRGBA8, false, kGrabCopy},
        {"half float into bytes with blits, part", kGLLevelES30, true, false, true, kRGBAHalf, false, 1, false, 0,
         false, kRGBA8, true, kGrabDrawQuad},
        {"half float into bytes with blits, whole", kGLLevelES30, true, false, true, kRGBAHalf, false, 1, false, 0,
         true, kRGBA8, true, kGrabResolveStraight},
        {"half float into bytes without blits", kGLLevelES30, true, false, false, kRGBAHalf, false, 1, false, 0,
         false, kRGBA8, false, kGrabReadAndUpload},
        {"565 renderbuffer into R8", kGLLevelES30, false, false, true, kRGB565, false, 1, false, 0, false, kR8,
         false, kGrabCopy},
        {"565 renderbuffer into RGBA8 with blits", kGLLevelES30, false, false, true, kRGB565, false, 1, false, 0,
         false, kRGBA8, false, kGrabBlit},
        {"565 renderbuffer into RGBA8 without blits", kGLLevelES30, false, false, false, kRGB565, false, 1, false, 0,
         false, kRGBA8, false, kGrabReadAndUpload},
        {"565 renderbuffer into RGBA8 on desktop", kGLLevelCore45, false, false, true, kRGB565, false, 1, false, 0,
         false, kRGBA8, false, kGrabCopy},
        {"texture-backed RGBA8 source", kGLLevelES30, false, false, true, kRGBA8, true, 1, false, 0, true, kRGBA8,
         false, kGrabDrawQuad},
        {"integer texture into a narrower integer row", kGLLevelES30, false, false, true, kRGBA32I, true, 1, false, 0,
         false, kR32I, false, kGrabCopy},
        {"integer source into R8", kGLLevelES30, false, false, true, kRGBA32I, true, 1, false, 0, false, kR8, false,
         kGrabUnsupported},
        {"integer source into RGBA8", kGLLevelES30, false, false, true, kRGBA32I, false, 1, false, 0, false, kRGBA8,
         false, kGrabReadAndUpload},
        {"R8 renderbuffer into RGBA8 without blits", kGLLevelES30, false, false, false, kR8, false, 1, false, 0, false,
         kRGBA8, false, kGrabReadAndUpload},
        {"R8 renderbuffer into RGB8 without blits", kGLLevelES30, false, false, false, kR8, false, 1, false, 0, false,
         kRGB8, false, kGrabUnsupported},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        GraphicsCaps caps;
        caps.apiLevel = row.level;
        caps.hasMultiSample = row.multiSample;
        caps.hasMultiSampleAutoResolve = row.autoResolve;
        caps.hasBlitFramebuffer = row.blit;
        caps.hasIntegerTextures = true;
        GLTranslationGLES translation;
        translation.Fill(caps, row.level);
        const bool needs = NeedsResolve(caps, translation, row.sourceRow, row.samples, row.backBuffer,
                                        row.backBufferSamples, row.destinationRow);
        EXPECT_EQ(needs, row.needsResolve);
        GrabSourceGLES source;
        source.row = row.sourceRow;
        source.hasTexture = row.sourceTexture;
        source.needsResolve = needs;
        source.wholeSource = row.whole;
        const GrabPathGLES path = ChooseGrabPath(caps, row.level, translation, source, row.destinationRow);
        EXPECT_STREQ(PathName(path), PathName(row.path));
    }
}

TEST(GrabRulesGLES, ChannelLayoutsAndCoverage)
{
    GraphicsCaps caps;
    GLTranslationGLES translation;
    translation.Fill(caps, kGLLevelES30);
    EXPECT_TRUE(SourceCoversDestination(translation, kRGBA8, kRGB565));
    EXPECT_TRUE(SourceCoversDestination(translation, kRGB565, kR8));
    EXPECT_FALSE(SourceCoversDestination(translation, kRGB565, kRGBA8)) << "no alpha to give";
    EXPECT_FALSE(SourceCoversDestination(translation, kR8, kRGB8)) << "fewer channels";
    EXPECT_FALSE(SourceCoversDestination(translation, 30, kR8)) << "depth has no colour";
    EXPECT_FALSE(SourceCoversDestination(translation, kRGBA8, 33)) << "compressed rows have no known layout";
    const ChannelLayoutGLES rgba = GetChannelLayout(translation, kRGBA32I);
    EXPECT_TRUE(rgba.known);
    EXPECT_EQ(rgba.channels, 3);
    EXPECT_TRUE(rgba.alpha);
}

TEST(GrabRulesGLES, ReadbackReadsDirectlyOnlyWhatNeedsNoConversion)
{
    struct Row
    {
        const char* name;
        GLContextLevel level;
        int imageFormat;
        int readWidth;
        GLenum readFormat, readType;
        bool supported, direct;
        int bufferFormat;
    };
    const Row rows[] = {
        {"RGBA32, whole rows", kGLLevelES30, kTexFormatRGBA32, 16, GL_RGBA, GL_UNSIGNED_BYTE, true, true, 0},
        {"RGBA32, narrower rows", kGLLevelES30, kTexFormatRGBA32, 8, GL_RGBA, GL_UNSIGNED_BYTE, true, false,
         kTexFormatRGBA32},
        {"ARGB32 always converts", kGLLevelES30, kTexFormatARGB32, 16, GL_RGBA, GL_UNSIGNED_BYTE, true, false,
         kTexFormatRGBA32},
        {"RGB24 needs the RGB order", kGLLevelES30, kTexFormatRGB24, 16, GL_RGBA, GL_UNSIGNED_BYTE, true, false,
         kTexFormatRGBA32},
        {"Alpha8 needs the alpha order", kGLLevelES30, kTexFormatAlpha8, 16, GL_RGBA, GL_UNSIGNED_BYTE, true, false,
         kTexFormatRGBA32},
        {"RGB565 from bytes", kGLLevelES30, kTexFormatRGB565, 16, GL_RGBA, GL_UNSIGNED_BYTE, true, false,
         kTexFormatRGBA32},
        {"half RGBA read as half", kGLLevelES30, kTexFormatRGBAHalf, 16, GL_RGBA, GL_HALF_FLOAT, true, true, 0},
        {"half RGBA from bytes", kGLLevelES30, kTexFormatRGBAHalf, 16, GL_RGBA, GL_UNSIGNED_BYTE, true, false,
         kTexFormatRGBA32},
        {"half RGBA read as float on desktop", kGLLevelCore45, kTexFormatRGBAHalf, 16, GL_RGBA, GL_FLOAT, true, true,
         0},
        {"half RGBA read as float at ES", kGLLevelES30, kTexFormatRGBAHalf, 16, GL_RGBA, GL_FLOAT, true, false,
         kTexFormatRGBAFloat},
        {"float RGBA read as half", kGLLevelES30, kTexFormatRGBAFloat, 16, GL_RGBA, GL_HALF_FLOAT, true, true, 0},
        {"compressed image", kGLLevelES30, kTexFormatDXT1, 16, GL_RGBA, GL_UNSIGNED_BYTE, false, false, 0},
        {"BGRA32 has no read-back", kGLLevelES30, kTexFormatBGRA32, 16, GL_RGBA, GL_UNSIGNED_BYTE, false, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        GraphicsCaps caps;
        caps.apiLevel = row.level;
        GLTranslationGLES translation;
        translation.Fill(caps, row.level);
        const ReadbackPlanGLES plan =
            PlanReadback(row.level, translation, row.imageFormat, 16, row.readWidth, row.readFormat, row.readType);
        EXPECT_EQ(plan.supported, row.supported);
        if (!row.supported) continue;
        EXPECT_EQ(plan.direct, row.direct);
        if (!row.direct)
        {
            EXPECT_EQ(plan.bufferFormat, row.bufferFormat);
        }
    }
}
