#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslProgramTextGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLTable.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"

namespace
{
std::string& GlslTextConsole()
{
    static std::string text;
    return text;
}

int CaptureGlslTextConsole(int, const char* format, va_list args)
{
    char buffer[1024];
    vsnprintf(buffer, sizeof buffer, format, args);
    GlslTextConsole() += buffer;
    return 0;
}

struct ScopedGlslConsole
{
    ScopedGlslConsole()
    {
        GlslTextConsole().clear();
        SetConsoleCallback(CaptureGlslTextConsole);
    }
    ~ScopedGlslConsole() { SetConsoleCallback(nullptr); }
};

TEST(GlslProgramText, StagesShareTheCommonPart)
{
    const std::string text = "  #version 300 es\nuniform vec4 u;\n"
                             "#ifdef VERTEX\nvoid main() { gl_Position = u; }\n#endif\n"
                             "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = u; }\n#endif\n"
                             "#ifdef GEOMETRY\n\n#endif\n"
                             "#ifdef HULL\nhull body\n#endif\n";
    const GlslStageSources sources = SplitGlslStages(text);
    EXPECT_EQ(sources.vertex, "#version 300 es\nuniform vec4 u;\n\nvoid main() { gl_Position = u; }");
    EXPECT_EQ(sources.fragment, "#version 300 es\nuniform vec4 u;\n\nout vec4 c;\nvoid main() { c = u; }");
    EXPECT_EQ(sources.geometry, "") << "a block of 2 characters or fewer is no stage";
    EXPECT_EQ(sources.hull, "#version 300 es\nuniform vec4 u;\n\nhull body");
    EXPECT_EQ(sources.domain, "");
}

struct PatchCase
{
    const char* label;
    const char* source;
    GLContextLevel level;
    bool adreno;
    bool highp;
    const char* expected;
};

TEST(GlslProgramText, FragmentPatches)
{
    const PatchCase cases[] = {
        {"precision after the last directive", "#version 100\n#define X 1\nvoid main() {}", kGLLevelES2,
         false, true, "#version 100\n#define X 1\nprecision highp float;\nvoid main() {}"},
        {"mediump without high precision", "void main() {}", kGLLevelES30, false, false,
         "precision mediump float;\nvoid main() {}"},
        {"an existing precision is kept", "#version 100\nprecision mediump float;\nvoid main() {}",
         kGLLevelES2, false, true, "#version 100\nprecision mediump float;\nvoid main() {}"},
        {"desktop levels untouched", "#version 150\nvoid main() {}", kGLLevelCore45, true, true,
         "#version 150\nvoid main() {}"},
        {"adreno at ES 3.0", "#version 300 es\r\nvoid main() {}", kGLLevelES30, true, true,
         "#version 300 es\r\n#define TOVRA_ADRENO_ES3 1\nprecision highp float;\nvoid main() {}"},
        {"adreno at ES 3.1 gets no define", "#version 310 es\nvoid main() {}", kGLLevelES31, true, true,
         "#version 310 es\nprecision highp float;\nvoid main() {}"},
        {"a directive without a line end", "#version 100", kGLLevelES2, false, true,
         "#version 100\nprecision highp float;\n"},
    };
    for (const PatchCase& c : cases)
    {
        GraphicsCaps caps;
        caps.isAdreno = c.adreno;
        caps.hasHighpFragmentFloat = c.highp;
        EXPECT_EQ(PatchFragmentSource(c.source, caps, c.level, false), c.expected) << c.label;
    }

    GraphicsCaps adreno;
    adreno.isAdreno = true;
    std::string vertex = "#version 300 es\nin vec4 v;";
    EXPECT_TRUE(PatchAdrenoES3(vertex, adreno, kGLLevelES30));
    EXPECT_EQ(vertex, "#version 300 es\n#define TOVRA_ADRENO_ES3 1\nin vec4 v;");
    EXPECT_FALSE(PatchAdrenoES3(vertex, adreno, kGLLevelES31));
}

TEST(GlslProgramText, CubeLodRewriteKeepsTheLength)
{
    const std::string source = "#version 100\nprecision highp float;\n"
                               "x = textureCubeLodEXT(s, d, 0.0) + textureCubeGradEXT(s, d, a, b) + "
                               "textureCubeLodEXT(s, d, 1.0) + textureCube(s, d);";
    GraphicsCaps caps;
    caps.isPowerVR = true;
    ScopedGlslConsole console;
    const std::string patched = PatchFragmentSource(source, caps, kGLLevelES2, true);
    EXPECT_EQ(patched.size(), source.size());
    EXPECT_EQ(patched, "#version 100\nprecision highp float;\n"
                       "x = textureCubeLod   (s, d, 0.0) + textureCubeGradARB(s, d, a, b) + "
                       "textureCubeLod   (s, d, 1.0) + textureCube(s, d);");
    EXPECT_EQ(GlslTextConsole(),
              "textureCubeLodEXT or textureCubeGradEXT usage detected.\n"
              "GL_EXT_shader_texture_lod extension is buggy on PowerVR drivers.\n"
              "replacing textureCubeLodEXT->textureCubeLod and textureCubeGradEXT->textureCubeGradARB as a "
              "workaround.\n");

    GlslTextConsole().clear();
    caps.isPowerVR = false;
    EXPECT_EQ(PatchFragmentSource(source, caps, kGLLevelES2, true), source);
    EXPECT_EQ(GlslTextConsole(), "");
}

TEST(GlslProgramText, VertexTextureSearchMatchesInsideLongerNames)
{
    EXPECT_TRUE(GlslSourceSamplesTextures("x = texture2DLod(s, uv, 0.0);"));
    EXPECT_TRUE(GlslSourceSamplesTextures("x = tex2Dlod(s, uv);"));
    EXPECT_FALSE(GlslSourceSamplesTextures("x = texture(s, uv);"));
}

struct AttributeCase
{
    const char* label;
    const char* source;
    int maxAttributes;
    bool accepted;
    std::vector<GlslAttributeBinding> bindings;
    uint32_t targetMask;
};

TEST(GlslProgramText, AttributeBindings)
{
    const AttributeCase cases[] = {
        {"hand-written names",
         "attribute vec4 _glesVertex; attribute vec3 _glesNormal; attribute vec4 _glesMultiTexCoord0;",
         11,
         true,
         {{0, "_glesVertex"}, {2, "_glesNormal"}, {3, "_glesMultiTexCoord0"}},
         0x15},
        {"translated names",
         "in vec4 in_POSITION0; in vec4 in_COLOR0; in vec4 in_TEXCOORD3;",
         11,
         true,
         {{0, "in_POSITION0"}, {1, "in_COLOR0"}, {6, "in_TEXCOORD3"}},
         0x83},
        {"texcoord 4 has no channel", "in vec4 in_TEXCOORD4;", 11, true, {{7, "in_TEXCOORD4"}}, 0},
        {"tangent after the fed texcoords",
         "in vec4 _glesVertex; in vec4 _glesMultiTexCoord2; in vec4 _glesMultiTexCoord3; in vec4 "
         "_glesTANGENT; "
         "x = _glesTANGENT;",
         11,
         true,
         {{0, "_glesVertex"}, {5, "_glesMultiTexCoord2"}, {6, "_glesMultiTexCoord3"}, {7, "_glesTANGENT"}},
         0x1C1},
        {"translated tangent", "in vec4 in_TANGENT0; y = in_TANGENT0;", 11, true, {{5, "in_TANGENT0"}}, 0x40},
        {"a tangent declared but unused",
         "in vec4 _glesVertex; in vec4 _glesTANGENT;",
         11,
         true,
         {{0, "_glesVertex"}},
         0x1},
        {"tessellation position",
         "in vec4 in_INTERNALTESSPOS0; p = in_INTERNALTESSPOS0;",
         11,
         true,
         {{0, "in_INTERNALTESSPOS0"}},
         0x1},
        {"too many attributes",
         "in vec4 _glesVertex; in vec4 _glesMultiTexCoord1;",
         4,
         false,
         {{0, "_glesVertex"}},
         0x1},
    };
    for (const AttributeCase& c : cases)
    {
        ChannelAssigns channels;
        std::vector<GlslAttributeBinding> bindings;
        LogCapture log;
        EXPECT_EQ(FindGlslAttributeBindings(c.source, c.maxAttributes, channels, bindings), c.accepted)
            << c.label;
        EXPECT_EQ(log.Count("Shader uses too many vertex attributes for this platform"), c.accepted ? 0 : 1)
            << c.label;
        ASSERT_EQ(bindings.size(), c.bindings.size()) << c.label;
        for (size_t i = 0; i < bindings.size(); ++i)
        {
            EXPECT_EQ(bindings[i].location, c.bindings[i].location) << c.label << " " << i;
            EXPECT_EQ(bindings[i].name, c.bindings[i].name) << c.label << " " << i;
        }
        EXPECT_EQ(channels.targetMask, c.targetMask) << c.label;
    }

    ChannelAssigns channels;
    std::vector<GlslAttributeBinding> bindings;
    FindGlslAttributeBindings("in vec4 _glesColor; in vec4 _glesTANGENT; t = _glesTANGENT;", 11, channels,
                              bindings);
    EXPECT_EQ(channels.GetChannelForSlot(1), kShaderChannelColor);
    EXPECT_EQ(channels.GetChannelForSlot(6), kShaderChannelTangent);
    EXPECT_EQ(channels.sourceMask, (1u << kShaderChannelColor) | (1u << kShaderChannelTangent));
}

// On a device that cannot sample textures in vertex programs, nothing reaches the driver.
TEST(GlslProgramRecorded, VertexTexturesWithoutSupportFailBeforeGL)
{
    GraphicsCaps caps;
    caps.apiLevel = kGLLevelES2;
    caps.hasVertexTextures = false;
    GLApiGLES api(caps);
    GLRecorder::Get().Reset();
    FillRecordingGLTable(api);
    LogCapture log;
    ScopedGlslConsole console;
    GpuProgramCreationOutput output;
    output.shaderName = "Custom/VertexFetch";
    GlslGpuProgramGLES program(
        api,
        "#ifdef VERTEX\nuniform sampler2D s;\nvoid main() { gl_Position = "
        "texture2DLod(s, vec2(0.0), 0.0); }\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n",
        output);
    EXPECT_FALSE(program.IsSupported());
    EXPECT_EQ(program.GetGLProgram(), 0);
    EXPECT_EQ(log.Count("GLES20: vprog textures are used, but not supported.\n"), 1);
    EXPECT_NE(
        GlslTextConsole().find("Note: Creation of internal variant of shader 'Custom/VertexFetch' failed.\n"),
        std::string::npos);
    EXPECT_TRUE(GLRecorder::Get().calls.empty());

    // An empty text makes a program without GL objects that stays usable.
    GpuProgramCreationOutput emptyOutput;
    GlslGpuProgramGLES empty(api, "", emptyOutput);
    EXPECT_TRUE(empty.IsSupported());
    EXPECT_EQ(empty.GetImplementation(), kGpuProgramImplementationGLSL);
    EXPECT_EQ(emptyOutput.FindParameters(), nullptr);
}
} // namespace
