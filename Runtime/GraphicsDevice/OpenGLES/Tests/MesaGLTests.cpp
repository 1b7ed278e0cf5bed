#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Kits/EAGL/EAGLContext.h"
#include "Platform/iOS/ShellGLES.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/CapsGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ContextMapGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ShadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/TexturesGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DebugGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaGLContext.h"

// The GL layer on Mesa's real OpenGL ES (and desktop core) library, headless.

TEST(MesaGLESCaps, Level1ReadsTheExtensionString)
{
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES2, kGLLevelES2);
    REQUIRE_CONTEXT(gl);
    const GraphicsCaps& caps = gl.caps;
    EXPECT_EQ(gl.level, kGLLevelES2);
    EXPECT_EQ(caps.glMajorVersion, 2);
    EXPECT_EQ(caps.glMinorVersion, 0);
    EXPECT_EQ(caps.rendererString, reinterpret_cast<const char*>(gl.api->glGetString(GL_RENDERER)));
    EXPECT_NE(caps.rendererString.find("llvmpipe"), std::string::npos) << "the software rasteriser is forced";
    EXPECT_GE(caps.glesMajorVersion, 2);
    EXPECT_EQ(caps.versionString, caps.driverVersionString);
    EXPECT_EQ(caps.shaderPlatformKeywords, "gles ");
    EXPECT_FALSE(caps.hasVertexArrayObject);
    EXPECT_FALSE(caps.hasComputeShader);
    EXPECT_EQ(caps.hasInstancing, gl.api->HasGLExtension("GL_EXT_draw_instanced") ||
                                      gl.api->HasGLExtension("GL_NV_draw_instanced"));
    EXPECT_EQ(caps.has3DTexture, gl.api->HasGLExtension("GL_OES_texture_3D"));
    EXPECT_EQ(caps.maxTextureSize, gl.Int(GL_MAX_TEXTURE_SIZE));
    EXPECT_EQ(caps.maxVertexUniformComponents, gl.Int(GL_MAX_VERTEX_UNIFORM_VECTORS) * 4);
    EXPECT_TRUE(caps.hasHighpFragmentFloat);
    for (int code : {17, 18, 19})
        EXPECT_FALSE(caps.supportsRenderTextureFormat[code]) << code;
    EXPECT_TRUE(caps.supportsRenderTextureFormat[0]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[4]) << "RGB565 renders everywhere";
    // Depth and shadow-map render textures are depth textures exactly where those formats exist.
    EXPECT_EQ(caps.hasDepthRenderTexture, caps.supportsRenderTextureFormat[1]);
    EXPECT_EQ(caps.hasShadowMapRenderTexture, caps.supportsRenderTextureFormat[3]);
    EXPECT_EQ(caps.hasShadowMapRenderTexture, gl.api->HasGLExtension("GL_EXT_shadow_samplers"));
    EXPECT_EQ(gl.api->GetGLExtensionsString(), reinterpret_cast<const char*>(gl.api->glGetString(GL_EXTENSIONS)));
}

TEST(MesaGLESCaps, Level2IsES30WithoutVertexArrayObjects)
{
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_CONTEXT(gl);
    const GraphicsCaps& caps = gl.caps;
    EXPECT_EQ(gl.level, kGLLevelES30);
    EXPECT_EQ(caps.glMajorVersion, gl.Int(GL_MAJOR_VERSION));
    EXPECT_EQ(caps.glMinorVersion, gl.Int(GL_MINOR_VERSION));
    EXPECT_EQ(caps.glesMajorVersion, gl.Int(GL_MAJOR_VERSION));
    EXPECT_EQ(caps.shaderCapsLevel, 40);
    EXPECT_FALSE(caps.hasVertexArrayObject);
    EXPECT_FALSE(caps.hasComputeShader);
    EXPECT_TRUE(caps.hasInstancing);
    EXPECT_TRUE(caps.hasUniformBuffer);
    EXPECT_EQ(caps.maxUniformBufferBindings, std::min(gl.Int(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64));
    EXPECT_EQ(caps.maxVertexAttribs, std::min(gl.Int(GL_MAX_VERTEX_ATTRIBS), 11));
    EXPECT_EQ(caps.maxTextureUnits, std::min(gl.Int(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32));
    EXPECT_EQ(caps.maxRenderTextureSize, gl.Int(GL_MAX_RENDERBUFFER_SIZE));
    EXPECT_EQ(caps.maxAntiAliasing, std::max(gl.Int(GL_MAX_SAMPLES), 1));
    EXPECT_EQ(caps.hasDebugLabel, gl.api->HasGLExtension("GL_EXT_debug_label"));
    // Render targets decided by real framebuffers: float colour needs the driver's float-buffer
    // extension on ES 3, integer formats always render.
    EXPECT_EQ(caps.supportsRenderTextureFormat[11], gl.api->HasGLExtension("GL_EXT_color_buffer_float"));
    for (int code : {0, 4, 17, 18, 19})
        EXPECT_TRUE(caps.supportsRenderTextureFormat[code]) << code;
    EXPECT_TRUE(caps.supportsRenderTextureFormat[7]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[10]);
    EXPECT_TRUE(caps.hasDepthRenderTexture);
    EXPECT_TRUE(caps.hasShadowMapRenderTexture);
    // The detection leaves no test texture or framebuffer bound.
    EXPECT_EQ(gl.Int(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(gl.Int(GL_TEXTURE_BINDING_2D), 0);
    ASSERT_NE(gl.api->GetGLExtensionsString(), "");
    EXPECT_EQ(gl.api->GetGLExtensionsString()[0], ' ');
}

TEST(MesaGLESCaps, Level3HasCompute)
{
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES31);
    REQUIRE_CONTEXT(gl);
    const GraphicsCaps& caps = gl.caps;
    EXPECT_EQ(gl.level, kGLLevelES31);
    EXPECT_TRUE(caps.hasComputeShader);
    EXPECT_TRUE(caps.hasVertexArrayObject);
    EXPECT_TRUE(caps.hasDrawIndirect);
    EXPECT_EQ(caps.shaderCapsLevel, 50);
    EXPECT_EQ(caps.maxShaderStorageBufferBindings, std::min(gl.Int(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24));
    EXPECT_TRUE(caps.supportsRandomWriteFormat[0]);
    EXPECT_FALSE(caps.supportsRandomWriteFormat[8]) << "desktop only";
    EXPECT_NE(gl.api->glDispatchCompute, nullptr);
}

TEST(MesaGLESCaps, DesktopCoreIsLoweredToTheContext)
{
    MesaGL gl(eagl::kEAGLRenderingAPIDesktopGLCore, kGLLevelCore45);
    REQUIRE_CONTEXT(gl);
    const GraphicsCaps& caps = gl.caps;
    const int major = gl.Int(GL_MAJOR_VERSION), minor = gl.Int(GL_MINOR_VERSION);
    ASSERT_GE(major, 3);
    GLContextLevel expected = major == 4 ? kGLLevelCore40 + minor : (minor < 3 ? kGLLevelCore32 : kGLLevelCore33);
    EXPECT_EQ(gl.level, std::min<GLContextLevel>(expected, kGLLevelCore45));
    EXPECT_EQ(caps.glMajorVersion, major);
    EXPECT_TRUE(caps.isDesktopGL);
    EXPECT_TRUE(caps.hasPolygonMode);
    EXPECT_NE(gl.api->glPolygonMode, nullptr) << "exported by the process image";
    EXPECT_TRUE(caps.hasSeamlessCubemap);
    EXPECT_EQ(caps.shaderPlatformKeywords, "glcore ");
    EXPECT_EQ(caps.versionString, "OpenGL " + caps.driverVersionString);
    EXPECT_EQ(caps.glesMajorVersion, 0);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[11]) << "float colour renders on desktop";
    EXPECT_TRUE(caps.supportsTextureFormat[8]);

    // The reset's desktop-only switches reach GL.
    ContextMapGLES contexts;
    contexts.MakeCurrent(*gl.api, gl.context.get());
    EXPECT_TRUE(gl.api->glIsEnabled(GL_TEXTURE_CUBE_MAP_SEAMLESS));
    EXPECT_TRUE(gl.api->glIsEnabled(GL_MULTISAMPLE));
    SetWireframe(*gl.api, true);
    GLint modes[2] = {};
    gl.api->glGetIntegerv(0x0B40 /* GL_POLYGON_MODE */, modes);
    EXPECT_EQ(modes[0], GL_LINE);
    EXPECT_EQ(gl.api->glGetError(), GLenum(GL_NO_ERROR));
}

TEST(MesaGLESLabels, SetAndReadBack)
{
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_CONTEXT(gl);
    if (!gl.caps.hasDebugLabel)
        GTEST_SKIP() << "the driver offers no object labels";
    GLuint texture = 0;
    gl.api->glGenTextures(1, &texture);
    gl.api->glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(SetObjectLabel(*gl.api, 8, texture, 0, "Hero Diffuse"), 0);
    char label[128] = "x";
    GLsizei length = -1;
    GetObjectLabel(*gl.api, 8, texture, sizeof label, &length, label);
    EXPECT_STREQ(label, "Hero Diffuse");
    EXPECT_EQ(length, 12);
    gl.api->glDeleteTextures(1, &texture);

    gl.caps.hasDebugLabel = false;
    char none[16] = "x";
    GetObjectLabel(*gl.api, 8, texture, sizeof none, nullptr, none);
    EXPECT_STREQ(none, "");
}

TEST(MesaGLESContextMap, OneRecordPerKeyAndTheShellsFramebuffer)
{
    const char* arguments[] = {"player"};
    SetupCommandLine(1, arguments);
    ASSERT_TRUE(InitShellRendering(GetSelectedRenderingAPI())) << "the shell's main context";
    GraphicsCaps caps;
    GLApiGLES api(caps);
    GLContextLevel level = kGLLevelES31;
    api.InitGLApi(level);
    const GLuint mainFramebuffer = GetMainGLFramebuffer();
    EXPECT_NE(mainFramebuffer, 0u);
    {
        ContextMapGLES contexts;
        MakeMainGLContextCurrent();
        const void* key = GetCurrentNativeGLContext();
        ContextDataGLES& first = contexts.MakeCurrent(api, key);
        // Left on by a draw before the reset, whose cleared mask says off.
        api.glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        ContextDataGLES& second = contexts.MakeCurrent(api, key);
        EXPECT_EQ(&first, &second);
        EXPECT_EQ(contexts.GetContextCount(), 1u);
        EXPECT_EQ(first.defaultFramebuffer, mainFramebuffer);
        EXPECT_TRUE(api.glIsVertexArray(first.defaultVertexArray));
        GLint drawFramebuffer = 0, vertexArray = 0;
        api.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
        api.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        EXPECT_EQ(GLuint(drawFramebuffer), mainFramebuffer);
        EXPECT_EQ(GLuint(vertexArray), first.defaultVertexArray);
        EXPECT_EQ(contexts.GetDefaultVertexArray(api), first.defaultVertexArray) << "still a vertex array";

        // The reset's state is GL's.
        EXPECT_FALSE(api.glIsEnabled(GL_BLEND));
        EXPECT_TRUE(api.glIsEnabled(GL_CULL_FACE));
        EXPECT_TRUE(api.glIsEnabled(GL_DITHER));
        EXPECT_FALSE(api.glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
        GLint alignment = 0;
        api.glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 1);

        // A clear through the layer reaches the shell's framebuffer.
        const float colour[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        ClearGL(api, GL_COLOR_BUFFER_BIT, colour, 1.0f, 0);
        GLubyte pixel[4] = {};
        api.glBindFramebuffer(GL_READ_FRAMEBUFFER, mainFramebuffer);
        api.glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 0);
        EXPECT_EQ(pixel[1], 255);
        EXPECT_EQ(pixel[3], 255);
    }
    ShutdownShellRendering();
}

TEST(GLDebugOutput, CallbackLineTexts)
{
    struct Case
    {
        GLenum source, type, severity;
        const char* expected;
    } cases[] = {
        {GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, GL_DEBUG_SEVERITY_HIGH, "OPENGL DEBUG: OpenGL: error(high) 7: msg (:0, )\n"},
        {GL_DEBUG_SOURCE_WINDOW_SYSTEM, GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, GL_DEBUG_SEVERITY_MEDIUM,
         "OPENGL DEBUG: Windows: deprecated behavior(medium) 7: msg (:0, )\n"},
        {GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, GL_DEBUG_SEVERITY_LOW,
         "OPENGL DEBUG: Shader Compiler: undefined behavior(low) 7: msg (:0, )\n"},
        {GL_DEBUG_SOURCE_THIRD_PARTY, GL_DEBUG_TYPE_PORTABILITY, GL_DEBUG_SEVERITY_NOTIFICATION,
         "OPENGL DEBUG: Third Party: portability(notification) 7: msg (:0, )\n"},
        {GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_PERFORMANCE, GL_DEBUG_SEVERITY_HIGH,
         "OPENGL DEBUG: Application: performance(high) 7: msg (:0, )\n"},
        {GL_DEBUG_SOURCE_OTHER, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_HIGH, "OPENGL DEBUG: Other: message(high) 7: msg (:0, )\n"},
        {GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_MARKER, GL_DEBUG_SEVERITY_LOW, "OPENGL DEBUG: OpenGL: marker(low) 7: msg (:0, )\n"},
        {GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_PUSH_GROUP, GL_DEBUG_SEVERITY_LOW, "OPENGL DEBUG: OpenGL: push group(low) 7: msg (:0, )\n"},
        {GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_POP_GROUP, GL_DEBUG_SEVERITY_LOW, "OPENGL DEBUG: OpenGL: pop group(low) 7: msg (:0, )\n"},
        {0x1234, 0x5678, 0x9ABC, "OPENGL DEBUG: : () 7: msg (:0, )\n"},
    };
    SetConsoleCallback(CaptureGLConsole);
    for (const Case& c : cases)
    {
        GLConsoleLines().clear();
        GLCallSite empty;
        GLDebugMessageCallback(c.source, c.type, 7, c.severity, 3, "msg", &empty);
        ASSERT_EQ(GLConsoleLines().size(), 1u);
        EXPECT_EQ(GLConsoleLines()[0], c.expected);
    }
    GLConsoleLines().clear();
    GLCallSite site;
    site.file = "Draw.cpp";
    site.line = 42;
    site.function = "glDrawArrays";
    GLDebugMessageCallback(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, 1282, GL_DEBUG_SEVERITY_HIGH, 3, "bad", &site);
    ASSERT_EQ(GLConsoleLines().size(), 1u);
    EXPECT_EQ(GLConsoleLines()[0], "OPENGL DEBUG: OpenGL: error(high) 1282: bad (Draw.cpp:42, glDrawArrays)\n");
    SetConsoleCallback(nullptr);
}

TEST(MesaGLESLabels, FramebufferTakesTheLabelItsAttachmentsShare)
{
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_CONTEXT(gl);
    if (!gl.caps.hasDebugLabel)
        GTEST_SKIP() << "the driver offers no object labels";
    GLApiGLES& api = *gl.api;
    GLuint textures[2] = {}, renderbuffer = 0, framebuffers[2] = {};
    api.glGenTextures(2, textures);
    for (GLuint texture : textures)
        api.glBindTexture(GL_TEXTURE_2D, texture);
    api.glGenRenderbuffers(1, &renderbuffer);
    api.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    api.glGenFramebuffers(2, framebuffers);
    for (GLuint framebuffer : framebuffers)
        api.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    api.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SetObjectLabel(api, 8, textures[0], 0, "Shadow");
    SetObjectLabel(api, 8, textures[1], 0, "Bloom");
    SetObjectLabel(api, 9, renderbuffer, 0, "Shadow");

    char label[128];
    GLAttachmentLabelSource same[1] = {{textures[0], 0, false}};
    GLAttachmentLabelSource depth = {0, renderbuffer, false};
    EXPECT_TRUE(LabelFramebufferFromAttachments(api, framebuffers[0], same, 1, &depth));
    GetObjectLabel(api, 10, framebuffers[0], sizeof label, nullptr, label);
    EXPECT_STREQ(label, "Shadow");

    GLAttachmentLabelSource differ[3] = {{textures[0], 0, false}, {0, 0, true}, {textures[1], 0, false}};
    EXPECT_FALSE(LabelFramebufferFromAttachments(api, framebuffers[1], differ, 3, nullptr));
    GetObjectLabel(api, 10, framebuffers[1], sizeof label, nullptr, label);
    EXPECT_STREQ(label, "");
    EXPECT_FALSE(LabelFramebufferFromAttachments(api, framebuffers[1], nullptr, 0, nullptr)) << "no attachment";

    api.glDeleteFramebuffers(2, framebuffers);
    api.glDeleteRenderbuffers(1, &renderbuffer);
    api.glDeleteTextures(2, textures);
}

TEST(MesaGLESContextMap, ForcedDesktopContextRunsTheDesktopLevel)
{
    const char* arguments[] = {"player", "-force-desktop-glcontext"};
    SetupCommandLine(2, arguments);
    const bool made = InitShellRendering(GetSelectedRenderingAPI());
    if (made)
    {
        GraphicsCaps caps;
        GLApiGLES api(caps);
        GLContextLevel level = kGLLevelCore45;
        api.InitGLApi(level);
        EXPECT_EQ(level, kGLLevelCore45) << "Mesa's desktop context is 4.5 core";
        EXPECT_TRUE(caps.isDesktopGL);
        ContextMapGLES contexts;
        contexts.MakeCurrent(api, GetCurrentNativeGLContext());
        GLint drawFramebuffer = 0;
        api.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
        EXPECT_EQ(GLuint(drawFramebuffer), GetMainGLFramebuffer());
        EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
        ShutdownShellRendering();
    }
    const char* none[] = {"player"};
    SetupCommandLine(1, none);
    if (!made)
        SKIP_WITHOUT_GL_CONTEXT() << "no desktop core context on this machine";
}

TEST(MesaGLSL, BlitProgramsCompileAndLinkAtEveryLevel)
{
    const struct
    {
        eagl::EAGLRenderingAPI contextApi;
        GLContextLevel level;
    } levels[] = {
        {eagl::kEAGLRenderingAPIOpenGLES2, kGLLevelES2},
        {eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30},
        {eagl::kEAGLRenderingAPIDesktopGLCore, kGLLevelCore45},
    };
    int built = 0;
    for (const auto& entry : levels)
    {
        MesaGL gl(entry.contextApi, entry.level);
        if (gl.api == nullptr)
            continue;
        for (int alphaMode = 0; alphaMode < 2; ++alphaMode)
            for (bool srgb : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "level " << entry.level << " alpha " << alphaMode << " srgb " << srgb);
                const BlitShaderSources sources = MakeBlitShaderSources(entry.level, alphaMode, srgb);
                int32_t vs = CompileGLShader(*gl.api, 0, sources.vertex.c_str());
                int32_t fs = CompileGLShader(*gl.api, 4, sources.fragment.c_str());
                ASSERT_TRUE(CheckShaderCompiled(*gl.api, vs)) << sources.vertex;
                ASSERT_TRUE(CheckShaderCompiled(*gl.api, fs)) << sources.fragment;
                int32_t program = CreateGLProgram(*gl.api, vs, 0, 0, 0, fs);
                gl.api->glBindAttribLocation(GLuint(program), 0, "vertex");
                LinkGLProgram(*gl.api, program);
                EXPECT_TRUE(CheckProgramLinked(*gl.api, program));
                EXPECT_GE(gl.api->glGetUniformLocation(GLuint(program), "tex"), 0);
                EXPECT_GE(gl.api->glGetUniformLocation(GLuint(program), "uvOffsetAndScale"), 0);
                DeleteGLShader(*gl.api, vs);
                DeleteGLShader(*gl.api, fs);
                DeleteGLProgram(*gl.api, program);
                ++built;
            }
    }
    if (built == 0)
        SKIP_WITHOUT_GL_CONTEXT() << "no GL context on this machine";
}

TEST(MesaGLSL, FailuresReportTheDriverLogAndDropTheObjects)
{
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_CONTEXT(gl);
    GLConsoleLines().clear();
    SetConsoleCallback(CaptureGLConsole);
    int32_t broken = CompileGLShader(*gl.api, 4, "#version 300 es\nvoid main() { undeclared = 1.0; }\n");
    EXPECT_FALSE(CheckShaderCompiled(*gl.api, broken));
    EXPECT_EQ(broken, -1);
    std::string console;
    for (const std::string& line : GLConsoleLines())
        console += line;
    EXPECT_NE(console.find("-------- Shader compilation failed"), std::string::npos);
    EXPECT_NE(console.find("undeclared = 1.0"), std::string::npos) << "the source is printed";
    EXPECT_NE(console.find("-------- failed compiling:"), std::string::npos);
    EXPECT_NE(console.find("fragment evaluation shader"), std::string::npos);
    EXPECT_NE(console.find("undeclared"), console.rfind("undeclared")) << "the driver's log names the fault too";

    // Varying types that differ between the stages fail at link; the program is the cached current
    // one, so deleting it must unbind it.
    const BlitShaderSources sources = MakeBlitShaderSources(kGLLevelES30, 0, false);
    int32_t vs = CompileGLShader(*gl.api, 0, sources.vertex.c_str());
    int32_t fs = CompileGLShader(*gl.api, 4, "#version 300 es\nprecision mediump float;\nin vec3 texCoord;\nout vec4 o;\nvoid main() { o = vec4(texCoord, 1.0); }\n");
    ASSERT_TRUE(CheckShaderCompiled(*gl.api, vs));
    ASSERT_TRUE(CheckShaderCompiled(*gl.api, fs));
    int32_t program = CreateGLProgram(*gl.api, vs, 0, 0, 0, fs);
    LinkGLProgram(*gl.api, program);
    gl.api->cacheValid = true;
    gl.api->cache.program = program;
    GLConsoleLines().clear();
    EXPECT_FALSE(CheckProgramLinked(*gl.api, program)) << "varying types differ between the stages";
    SetConsoleCallback(nullptr);
    EXPECT_EQ(program, -1);
    EXPECT_EQ(gl.api->cache.program, 0);
    GLint current = -1;
    gl.api->glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    console.clear();
    for (const std::string& line : GLConsoleLines())
        console += line;
    EXPECT_NE(console.find("-------- GLSL link error: "), std::string::npos) << console;
    DeleteGLShader(*gl.api, vs);
    DeleteGLShader(*gl.api, fs);
}

namespace
{
// Reads a 2x2 texture's level 0 back through a framebuffer as RGBA bytes.
std::vector<uint8_t> ReadTexture2x2(GLApiGLES& api, int32_t texture)
{
    GLuint framebuffer = 0;
    api.glGenFramebuffers(1, &framebuffer);
    api.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(texture), 0);
    std::vector<uint8_t> pixels(16, 0xEE);
    if (api.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        api.glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    api.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    api.glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}
} // namespace

TEST(MesaGLTextures, UploadedTexelsReadBack)
{
    MesaGL gl(eagl::kEAGLRenderingAPIOpenGLES3, kGLLevelES30);
    REQUIRE_CONTEXT(gl);
    gl.api->cacheValid = true;

    const uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
    int32_t texture = GenTexture(*gl.api);
    EXPECT_EQ(UploadTexture(*gl.api, texture, 2, 4, rgba, sizeof rgba, 0, 2, 2, 1, 1, false), 16);
    EXPECT_EQ(ReadTexture2x2(*gl.api, texture), std::vector<uint8_t>(rgba, rgba + 16));
    DeleteTexture(*gl.api, texture);

    // ARGB bytes are converted to RGBA before upload.
    const uint8_t argb[16] = {255, 255, 0, 0, 128, 0, 255, 0, 0, 0, 0, 255, 40, 10, 20, 30};
    texture = GenTexture(*gl.api);
    EXPECT_EQ(UploadTexture(*gl.api, texture, 2, 5, argb, sizeof argb, 0, 2, 2, 1, 1, false), 16);
    EXPECT_EQ(ReadTexture2x2(*gl.api, texture), std::vector<uint8_t>(rgba, rgba + 16));
    DeleteTexture(*gl.api, texture);

    // RGB565: pure red, green, blue and white expand to full 8-bit channels.
    const uint16_t rgb565[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    texture = GenTexture(*gl.api);
    EXPECT_EQ(UploadTexture(*gl.api, texture, 2, 7, rgb565, sizeof rgb565, 0, 2, 2, 1, 1, false), 8);
    const std::vector<uint8_t> expected565 = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(ReadTexture2x2(*gl.api, texture), expected565);
    DeleteTexture(*gl.api, texture);
    EXPECT_EQ(gl.api->glGetError(), GLenum(GL_NO_ERROR));
}
