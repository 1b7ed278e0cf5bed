#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"

namespace
{
struct DefineBlockCase
{
    const char* label;
    const char* name;
    const char* source;
    const char* inside;
    const char* outside;
};

TEST(ExtractDefineBlock, Cases)
{
    const DefineBlockCase cases[] = {
        {"five lines", "VERTEX", "A\n#ifdef VERTEX\nB\n#endif\nC\n", "\nB\n", "A\nC\n"},
        {"longer name does not open", "VERTEX", "A\n#ifdef VERTEXX\nB\n#endif\n", "",
         "A\n#ifdef VERTEXX\nB\n#endif\n"},
        {"nested #if stays inside", "VERTEX", "#ifdef VERTEX\n#if X\nB\n#endif\nD\n#endif\nE\n",
         "\n#if X\nB\n#endif\nD\n", "E\n"},
        {"nested #ifdef of another name", "FRAGMENT", "#ifdef FRAGMENT\n#ifdef Y\nq\n#endif\n#endif\n",
         "\n#ifdef Y\nq\n#endif\n", ""},
        {"#endif as the last bytes", "VERTEX", "A\n#ifdef VERTEX\nB\n#endif", "\nB\n", "A\n"},
        {"one byte after #endif", "VERTEX", "#ifdef VERTEX\nB\n#endif\n", "\nB\n", ""},
        {"no block", "HULL", "void main() {}\n", "", "void main() {}\n"},
        {"unclosed block", "VERTEX", "A\n#ifdef VERTEX\nB\n", "", "A\n#ifdef VERTEX\nB\n"},
        {"marker at the very end", "VERTEX", "A\n#ifdef VERTEX", "", "A\n#ifdef VERTEX"},
        {"two blocks of one name", "VERTEX", "a\n#ifdef VERTEX\n1\n#endif\nb\n#ifdef VERTEX\t2\n#endif\nc",
         "\n1\n\t2\n", "a\nb\nc"},
        {"tab after the marker", "DOMAIN", "#ifdef DOMAIN\tx #endif", "\tx ", ""},
    };
    for (const DefineBlockCase& c : cases)
    {
        std::string inside = "stale", outside = "stale";
        ExtractDefineBlock(c.name, c.source, inside, &outside);
        EXPECT_EQ(inside, c.inside) << c.label;
        EXPECT_EQ(outside, c.outside) << c.label;
        std::string insideOnly;
        ExtractDefineBlock(c.name, c.source, insideOnly, nullptr);
        EXPECT_EQ(insideOnly, c.inside) << c.label;
    }
}

TEST(ShaderChannels, NamesAreExactAndCaseSensitive)
{
    const char* const names[] = {"VERTEX",    "NORMAL",    "COLOR",     "TEXCOORD",
                                 "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        EXPECT_EQ(GetShaderChannelFromName(names[channel]), channel);
        EXPECT_STREQ(GetShaderChannelName(channel), names[channel]);
    }
    for (const char* unknown : {"vertex", "TEXCOORD4", "VERTEX ", "", "Tangent"})
        EXPECT_EQ(GetShaderChannelFromName(unknown), -1) << unknown;
    EXPECT_EQ(GetShaderChannelFromName(nullptr), -1);
    EXPECT_EQ(GetShaderChannelName(8), nullptr);
}

TEST(ShaderChannels, BindSetsSlotAndMasks)
{
    ChannelAssigns channels;
    EXPECT_EQ(channels.GetChannelForSlot(0), -1);
    channels.Bind(kShaderChannelTexCoord0, 4);
    channels.Bind(kShaderChannelTangent, -1); // used, fed nowhere
    channels.Bind(kShaderChannelNormal, 28);  // no such slot
    EXPECT_EQ(channels.targetMask, 1u << 4);
    EXPECT_EQ(channels.sourceMask, (1u << 3) | (1u << 7) | (1u << 1));
    EXPECT_EQ(channels.GetChannelForSlot(4), kShaderChannelTexCoord0);
    EXPECT_EQ(channels.channels[5], 0xFF);
}

// Program types per renderer and level; every row leaves no GL behind (empty text, no GL API).
class GpuProgramCreation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        m_SavedDevice = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        SetGfxDevice(m_SavedDevice);
    }
    bool Creates(GfxDeviceRenderer renderer, int32_t level, int32_t type, bool es2 = false, bool es3 = false,
                 bool es31 = false)
    {
        RecordingGfxDevice device(renderer);
        SetGfxDevice(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.apiLevel = level;
        caps.hasES2Compatibility = es2;
        caps.hasES3Compatibility = es3;
        caps.hasES31Compatibility = es31;
        GpuProgramCreationOutput output;
        std::unique_ptr<GpuProgram> program(CreateGpuProgram(type, "", output));
        const bool unsupported = IsGpuProgramTypeUnsupported(type);
        SetGfxDevice(m_SavedDevice);
        EXPECT_EQ(unsupported, program == nullptr)
            << "renderer " << renderer << " level " << level << " type " << type;
        if (program != nullptr)
        {
            EXPECT_EQ(program->GetImplementation(), kGpuProgramImplementationGLSL);
            EXPECT_TRUE(program->IsSupported());
        }
        return program != nullptr;
    }

    GraphicsCaps m_SavedCaps;
    GfxDevice* m_SavedDevice = nullptr;
};

TEST_F(GpuProgramCreation, TypesPerLevelAndCompatibilityFlag)
{
    struct Row
    {
        int32_t type;
        bool usable[14]; // by level 0 to 13
    };
    const Row rows[] = {
        {1, {}},
        {2, {0, 0, 0, 0, 1}},
        {3, {0, 0, 0, 1, 1}},
        {4, {0, 0, 1, 1, 1}},
        {5, {0, 1, 1, 1, 1}},
        {6, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
        {7, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
        {8, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
        {9, {}},
        {22, {}},
    };
    for (const Row& row : rows)
        for (int32_t level = 0; level <= 13; ++level)
            EXPECT_EQ(Creates(kGfxRendererOpenGLES3x, level, row.type), row.usable[level])
                << "type " << row.type << " level " << level;

    // The compatibility flags open the ES types at any level.
    EXPECT_TRUE(Creates(kGfxRendererOpenGLCore, 13, 2, false, false, true));
    EXPECT_TRUE(Creates(kGfxRendererOpenGLCore, 13, 3, false, false, true));
    EXPECT_TRUE(Creates(kGfxRendererOpenGLCore, 13, 4, false, true, false));
    EXPECT_FALSE(Creates(kGfxRendererOpenGLCore, 13, 4, true, false, false));
    EXPECT_TRUE(Creates(kGfxRendererOpenGLCore, 13, 5, true, false, false));
    // Both conditions of the row: still one program.
    EXPECT_TRUE(Creates(kGfxRendererOpenGLES3x, 4, 2, false, false, true));
    EXPECT_TRUE(Creates(kGfxRendererOpenGLES20, 1, 5));
}

TEST_F(GpuProgramCreation, OtherRenderersAndUnknownTypes)
{
    LogCapture log;
    const char* const message =
        "GpuProgram creation error: shader program type is unrecognised. You might have a "
        "precompiled shader asset from an old Tovra version.";
    EXPECT_FALSE(Creates(kGfxRendererMetal, 4, 5));
    EXPECT_FALSE(Creates(kGfxRendererOpenGLES3x, 4, 23));
    EXPECT_FALSE(Creates(kGfxRendererOpenGLES3x, 4, 24));
    EXPECT_EQ(log.Size(), 0u) << "unusable known types fail silently";

    GpuProgramCreationOutput output;
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    EXPECT_EQ(CreateGpuProgram(25, "", output), nullptr);
    EXPECT_EQ(CreateGpuProgram(0, "", output), nullptr);
    EXPECT_EQ(log.Count(message), 2);
    EXPECT_FALSE(IsGpuProgramTypeUnsupported(25));
    EXPECT_TRUE(IsGpuProgramTypeUnsupported(23));

    RecordingGfxDevice metal(kGfxRendererMetal);
    SetGfxDevice(&metal);
    EXPECT_FALSE(IsGpuProgramTypeUnsupported(23));
    EXPECT_TRUE(IsGpuProgramTypeUnsupported(5));

    // The null renderer runs everything.
    RecordingGfxDevice null(kGfxRendererNull);
    SetGfxDevice(&null);
    for (int32_t type : {1, 5, 23, 24, 30})
        EXPECT_FALSE(IsGpuProgramTypeUnsupported(type)) << type;
}

TEST(GpuProgramCreationOutput, PartsAreMadeOnFirstRequest)
{
    GpuProgramCreationOutput output;
    EXPECT_EQ(output.FindParameters(), nullptr);
    EXPECT_EQ(output.FindChannelAssigns(), nullptr);
    GpuProgramParameters& parameters = output.GetParameters();
    EXPECT_EQ(&output.GetParameters(), &parameters);
    EXPECT_EQ(output.FindParameters(), &parameters);
    output.GetChannelAssigns().Bind(0, 0);
    EXPECT_EQ(output.FindChannelAssigns()->targetMask, 1u);
}
} // namespace
