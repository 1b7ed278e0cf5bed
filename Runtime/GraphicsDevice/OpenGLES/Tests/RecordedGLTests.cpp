#include <gtest/gtest.h>

#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/CapsGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ContextMapGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DebugGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/StateGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/GLTestSupport.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLTable.h"

namespace
{
// A GL API over the recording table with its own capabilities record.
struct RecordedApi
{
    GraphicsCaps caps;
    GLApiGLES api{caps};
    explicit RecordedApi(GLContextLevel level)
    {
        Rec().Reset();
        FillRecordingGLTable(api);
        caps.apiLevel = level;
    }
};

struct DetectedCaps
{
    GraphicsCaps caps;
    GLContextLevel level;
};

std::unique_ptr<DetectedCaps> Detect(GLContextLevel level, const GLScript& script)
{
    auto result = std::make_unique<DetectedCaps>();
    GLApiGLES api(result->caps);
    Rec().Reset();
    Rec().script = script;
    FillRecordingGLTable(api);
    result->caps.apiLevel = level;
    DetectGLESCaps(api, result->caps, level);
    result->level = level;
    return result;
}

GLScript Script(const char* version, std::vector<std::string> extensions = {}, std::map<GLenum, GLint> ints = {})
{
    GLScript script;
    script.version = version;
    script.extensions = std::move(extensions);
    script.ints = {{GL_MAX_SAMPLES, 4},
                   {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 16},
                   {GL_MAX_COLOR_ATTACHMENTS, 4},
                   {GL_MAX_VERTEX_ATTRIBS, 16},
                   {GL_MAX_UNIFORM_BUFFER_BINDINGS, 24},
                   {GL_MAX_TEXTURE_SIZE, 4096}};
    for (auto& [name, value] : ints)
        script.ints[name] = value;
    return script;
}
} // namespace

TEST(GLESCapsDetection, ES2LikeDeviceDecidesByExtensions)
{
    auto d = Detect(kGLLevelES2, Script("OpenGL ES 2.0", {"GL_OES_vertex_array_object", "GL_EXT_draw_instanced",
                                                           "GL_OES_texture_npot", "GL_OES_depth24"}));
    const GraphicsCaps& caps = d->caps;
    EXPECT_EQ(d->level, kGLLevelES2);
    EXPECT_EQ(caps.glMajorVersion, 2);
    EXPECT_EQ(caps.glMinorVersion, 0);
    EXPECT_EQ(caps.glesMajorVersion, 2);
    EXPECT_EQ(caps.driverString, "n/a");
    EXPECT_EQ(caps.versionString, "OpenGL ES 2.0");
    EXPECT_EQ(caps.shaderCapsLevel, 30);
    EXPECT_EQ(caps.shaderPlatformKeywords, "gles ");
    EXPECT_TRUE(caps.isPowerVR) << "every device here is treated as PowerVR";
    EXPECT_TRUE(caps.hasInstancing);
    EXPECT_EQ(caps.npotSupport, 2);
    EXPECT_TRUE(caps.hasDepth24);
    EXPECT_FALSE(caps.hasVertexArrayObject) << "level 1 never uses vertex array objects";
    EXPECT_FALSE(caps.hasSRGBTextures);
    EXPECT_FALSE(caps.hasDrawBuffers);
    EXPECT_EQ(caps.maxMRTs, 1);
    EXPECT_EQ(caps.maxTransformFeedbackBuffers, 0);
    EXPECT_TRUE(caps.hasHighpFragmentFloat);
    EXPECT_FALSE(caps.supportsTextureFormat[45]);
}

TEST(GLESCapsDetection, ES30FiveWordVersion)
{
    auto d = Detect(kGLLevelES30, Script("OpenGL ES 3.0 Mesa 22.3.6", {}, {{GL_MAJOR_VERSION, 3}, {GL_MINOR_VERSION, 0}}));
    const GraphicsCaps& caps = d->caps;
    EXPECT_EQ(d->level, kGLLevelES30);
    EXPECT_EQ(caps.glesMajorVersion, 3);
    EXPECT_EQ(caps.driverString, "Mesa");
    EXPECT_EQ(caps.shaderCapsLevel, 40);
    EXPECT_EQ(caps.shaderPlatformKeywords, "gles3 ");
    EXPECT_TRUE(caps.hasInstancing);
    EXPECT_TRUE(caps.hasSamplerObjects);
    EXPECT_FALSE(caps.hasVertexArrayObject);
    EXPECT_FALSE(caps.hasComputeShader);
    EXPECT_EQ(caps.textureSwizzleMode, 2);
    EXPECT_TRUE(caps.supportsTextureFormat[45]) << "ETC2 at ES3";
    EXPECT_EQ(caps.maxTransformFeedbackBuffers, 1);
    EXPECT_EQ(caps.bufferUploadTarget, 2);
}

TEST(GLESCapsDetection, DesktopLevelIsLoweredToTheContext)
{
    struct Case
    {
        int major, minor;
        GLContextLevel expected;
        int shaderCapsLevel;
    } cases[] = {{3, 3, kGLLevelCore33, 40}, {4, 1, kGLLevelCore41, 41}, {4, 5, kGLLevelCore45, 50}, {3, 2, kGLLevelCore32, 40}};
    for (const Case& c : cases)
    {
        auto d = Detect(kGLLevelCore45, Script("4.1 (Core Profile) Mesa", {},
                                               {{GL_MAJOR_VERSION, c.major}, {GL_MINOR_VERSION, c.minor}}));
        EXPECT_EQ(d->level, c.expected) << c.major << "." << c.minor;
        EXPECT_EQ(d->caps.apiLevel, c.expected);
        EXPECT_EQ(d->caps.shaderCapsLevel, c.shaderCapsLevel);
        EXPECT_EQ(d->caps.versionString, "OpenGL 4.1 (Core Profile) Mesa");
        EXPECT_EQ(d->caps.glesMajorVersion, 0);
        EXPECT_EQ(d->caps.shaderPlatformKeywords, "glcore ");
        EXPECT_TRUE(d->caps.hasPolygonMode);
        EXPECT_TRUE(d->caps.hasVertexArrayObject);
    }
}

TEST(GLESCapsDetection, ForceClampedKeepsOnlyLevelFeatures)
{
    const std::vector<std::string> extensions = {"GL_ARB_sparse_texture", "GL_EXT_texture_sRGB_decode",
                                                 "GL_EXT_texture_compression_s3tc", "GL_EXT_texture_filter_anisotropic"};
    auto open = Detect(kGLLevelES30, Script("OpenGL ES 3.0", extensions, {{GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 16}}));
    EXPECT_TRUE(open->caps.hasSparseTextures);
    EXPECT_TRUE(open->caps.supportsTextureFormat[10]);
    EXPECT_EQ(open->caps.maxAnisoLevel, 16);

    ScopedCommandLine line({"-force-clamped"});
    auto clamped = Detect(kGLLevelES30, Script("OpenGL ES 3.0", extensions, {{GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 16}}));
    const GraphicsCaps& caps = clamped->caps;
    EXPECT_TRUE(caps.forceClamped);
    EXPECT_FALSE(caps.hasSparseTextures);
    EXPECT_FALSE(caps.hasSRGBDecode);
    EXPECT_FALSE(caps.supportsTextureFormat[10]);
    EXPECT_FALSE(caps.supportsTextureFormat[12]);
    EXPECT_EQ(caps.maxAnisoLevel, 1);
    EXPECT_FALSE(caps.hasAnisoFilter);
    EXPECT_TRUE(caps.hasInstancing) << "implied by the level";
    EXPECT_TRUE(caps.hasSRGBTextures);
}

TEST(GLESCapsDetection, NoExtensionsOptionHidesEveryExtension)
{
    ScopedCommandLine line({"-NO-EXTENSIONS"});
    RecordedApi r(kGLLevelES30);
    Rec().script.extensions = {"GL_EXT_debug_label", "GL_OES_texture_3D"};
    EXPECT_FALSE(r.api.HasGLExtension("GL_EXT_debug_label"));
    auto d = Detect(kGLLevelES2, Script("OpenGL ES 2.0", {"GL_EXT_debug_label", "GL_EXT_draw_instanced"}));
    EXPECT_FALSE(d->caps.hasDebugLabel);
    EXPECT_FALSE(d->caps.hasInstancing);
}

TEST(GLESCapsDetection, AdvertisedFeatureWithoutEntryPointsReadsUnsupported)
{
    auto d = Detect(kGLLevelES30, Script("OpenGL ES 3.0", {"GL_EXT_debug_label"}));
    EXPECT_TRUE(d->caps.hasDebugLabel);

    GraphicsCaps caps;
    GLApiGLES api(caps);
    Rec().Reset();
    Rec().script = Script("OpenGL ES 3.0", {"GL_EXT_debug_label"});
    FillRecordingGLTable(api);
    api.glLabelObjectEXT = nullptr;
    api.glGetObjectLabelEXT = nullptr;
    api.glDrawElementsInstanced = nullptr;
    GLContextLevel level = kGLLevelES30;
    caps.apiLevel = level;
    DetectGLESCaps(api, caps, level);
    EXPECT_FALSE(caps.hasDebugLabel);
    EXPECT_FALSE(caps.hasInstancing);
    EXPECT_EQ(SetObjectLabel(api, 8, 1, 0, "x"), 0);
}

TEST(GLESCapsDetection, RendererExceptions)
{
    auto radeon = Detect(kGLLevelCore45, Script("4.5", {}, {{GL_MAJOR_VERSION, 4}, {GL_MINOR_VERSION, 5}}));
    EXPECT_EQ(radeon->caps.textureSwizzleMode, 2);
    GLScript script = Script("4.5", {}, {{GL_MAJOR_VERSION, 4}, {GL_MINOR_VERSION, 5}});
    script.renderer = "ATI Radeon HD 3870";
    radeon = Detect(kGLLevelCore45, script);
    EXPECT_EQ(radeon->caps.textureSwizzleMode, 0);
    EXPECT_FALSE(radeon->caps.supportsTextureFormat[14]);

    script = Script("OpenGL ES 3.0");
    script.renderer = "AMD Radeon";
    auto amd = Detect(kGLLevelES30, script);
    EXPECT_TRUE(amd->caps.isAMD);
    for (int code = 41; code <= 47; ++code)
        EXPECT_FALSE(amd->caps.supportsTextureFormat[code]) << code;
}

TEST(GLESCapsDetection, MaxSamplesZeroTurnsMultisamplingOff)
{
    auto d = Detect(kGLLevelES30, Script("OpenGL ES 3.0", {}, {{GL_MAX_SAMPLES, 0}}));
    EXPECT_FALSE(d->caps.hasMultiSample);
    EXPECT_FALSE(d->caps.hasMultiSampleAutoResolve);
    EXPECT_EQ(d->caps.maxAntiAliasing, 1);
    auto four = Detect(kGLLevelES30, Script("OpenGL ES 3.0", {}, {{GL_MAX_SAMPLES, 4}}));
    EXPECT_EQ(four->caps.maxAntiAliasing, 4);
}

TEST(GLESCapsDetection, LimitsAreClamped)
{
    auto d = Detect(kGLLevelCore45, Script("4.5", {},
                                           {{GL_MAJOR_VERSION, 4}, {GL_MINOR_VERSION, 5},
                                            {GL_MAX_COLOR_ATTACHMENTS, 16}, {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 192},
                                            {GL_MAX_UNIFORM_BUFFER_BINDINGS, 90}, {GL_MAX_VERTEX_ATTRIBS, 16},
                                            {GL_MAX_TRANSFORM_FEEDBACK_BUFFERS, 8},
                                            {GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, 96},
                                            {GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, 72}}));
    const GraphicsCaps& caps = d->caps;
    EXPECT_EQ(caps.maxMRTs, 8);
    EXPECT_EQ(caps.maxTextureUnits, 32);
    EXPECT_EQ(caps.maxUniformBufferBindings, 64);
    EXPECT_EQ(caps.maxVertexAttribs, 11);
    EXPECT_EQ(caps.maxTransformFeedbackBuffers, 4);
    EXPECT_EQ(caps.maxShaderStorageBufferBindings, 24);
    EXPECT_EQ(caps.maxAtomicCounterBufferBindings, 8);
    auto low = Detect(kGLLevelES30, Script("OpenGL ES 3.0", {}, {{GL_MAX_COLOR_ATTACHMENTS, 0}}));
    EXPECT_EQ(low->caps.maxMRTs, 1);
}

TEST(GLExtensions, LevelOneExaminesOnlyTheFirstOccurrence)
{
    RecordedApi r(kGLLevelES2);
    Rec().script.joinedExtensions = "GL_EXT_sRGB_write_control GL_OES_depth24 GL_EXT_sRGB";
    EXPECT_FALSE(r.api.HasGLExtension("GL_EXT_sRGB"));
    EXPECT_TRUE(r.api.HasGLExtension("GL_EXT_sRGB_write_control"));
    EXPECT_TRUE(r.api.HasGLExtension("GL_OES_depth24"));
    EXPECT_FALSE(r.api.HasGLExtension("GL_OES_depth"));
    EXPECT_EQ(r.api.GetGLExtensionsString(), "GL_EXT_sRGB_write_control GL_OES_depth24 GL_EXT_sRGB");
}

TEST(GLExtensions, IndexedListIsExactAndItsStringStartsWithASpace)
{
    RecordedApi r(kGLLevelES30);
    Rec().script.extensions = {"GL_EXT_sRGB_write_control", "GL_OES_depth24"};
    EXPECT_FALSE(r.api.HasGLExtension("GL_EXT_sRGB"));
    EXPECT_TRUE(r.api.HasGLExtension("GL_OES_depth24"));
    EXPECT_EQ(r.api.GetGLExtensionsString(), " GL_EXT_sRGB_write_control GL_OES_depth24");
    Rec().script.extensions.clear();
    EXPECT_EQ(r.api.GetGLExtensionsString(), "");
}

TEST(GLExtensions, NullStringsReadAsEmpty)
{
    RecordedApi r(kGLLevelES30);
    EXPECT_EQ(r.api.GetGLString(7), "");
    r.api.glGetString = [](GLenum) -> const GLubyte* { return nullptr; };
    EXPECT_EQ(r.api.GetGLString(1), "");
    Rec().script.extensions = {"GL_A"};
    r.api.glGetStringi = [](GLenum, GLuint) -> const GLubyte* { return nullptr; };
    EXPECT_FALSE(r.api.HasGLExtension("GL_A"));
}

TEST(GLEntryPoints, FallbackOrder)
{
    GraphicsCaps caps;
    GLApiGLES api(caps);
    Rec().Reset();
    caps.apiLevel = kGLLevelES2;
    Rec().script.joinedExtensions = "GL_NV_draw_buffers GL_EXT_draw_buffers GL_OES_texture_3D GL_EXT_map_buffer_range";
    api.LoadGLEntryPoints(kGLLevelES2, RecordingLookup());
    // The EXT draw buffers win over NV when both are advertised; the slot holds the driver's answer.
    EXPECT_EQ(reinterpret_cast<void*>(api.glDrawBuffers), FakeEntry("glDrawBuffersEXT", true));
    EXPECT_EQ(reinterpret_cast<void*>(api.glTexImage3D), FakeEntry("glTexImage3DOES", true));
    EXPECT_EQ(reinterpret_cast<void*>(api.glUnmapBuffer), FakeEntry("glUnmapBufferOES", true));
    // Not advertised: stays null rather than taking the driver's stub.
    EXPECT_EQ(api.glReadBuffer, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(api.glPushGroupMarkerEXT), nullptr);
}

TEST(GLEntryPoints, SuffixedNamesNeverReplaceAFoundEntry)
{
    GraphicsCaps caps;
    GLApiGLES api(caps);
    Rec().Reset();
    caps.apiLevel = kGLLevelES30;
    FakeImageExports() = {"glDrawBuffers", "glRenderbufferStorageMultisample", "glBufferStorageEXT"};
    Rec().script.extensions = {"GL_EXT_draw_buffers", "GL_EXT_buffer_storage"};
    api.LoadGLEntryPoints(kGLLevelES30, RecordingLookup());
    EXPECT_EQ(reinterpret_cast<void*>(api.glDrawBuffers), FakeEntry("glDrawBuffers", false));
    EXPECT_EQ(reinterpret_cast<void*>(api.glBufferStorage), FakeEntry("glBufferStorageEXT", false))
        << "an exported suffixed name needs no extension";
    EXPECT_EQ(reinterpret_cast<void*>(api.glRenderbufferStorageMultisample),
              FakeEntry("glRenderbufferStorageMultisample", false))
        << "the EXT form replaces the core one only when advertised";

    GLApiGLES withExt(caps);
    FakeImageExports() = {"glRenderbufferStorageMultisample"};
    Rec().script.extensions = {"GL_EXT_multisampled_render_to_texture"};
    withExt.LoadGLEntryPoints(kGLLevelES30, RecordingLookup());
    EXPECT_EQ(reinterpret_cast<void*>(withExt.glRenderbufferStorageMultisample),
              FakeEntry("glRenderbufferStorageMultisampleEXT", true));
    EXPECT_EQ(reinterpret_cast<void*>(withExt.glFramebufferTexture2DMultisampleEXT),
              FakeEntry("glFramebufferTexture2DMultisampleEXT", true));
}

TEST(GLEntryPoints, FlushOrFinish)
{
    RecordedApi r(kGLLevelES30);
    r.api.FlushOrFinish(0);
    r.api.FlushOrFinish(1);
    r.api.FlushOrFinish(2);
    EXPECT_EQ(Rec().Names(), (std::vector<std::string>{"glFlush", "glFinish"}));
}

namespace
{
// A recorded API after one full reset, with the caps of a plain ES 3.0 device.
struct ResetApi : RecordedApi
{
    ContextMapGLES contexts;
    ResetApi() : RecordedApi(kGLLevelES30)
    {
        caps.maxTextureUnits = 8;
        caps.maxVertexAttribs = 11;
        caps.hasTwoSidedStencil = true;
        caps.hasInstancing = true;
        caps.hasBaseVertex = true;
        caps.hasClearDepthf = true;
        contexts.MakeCurrent(api, reinterpret_cast<const void*>(0x1000));
        Rec().calls.clear();
    }
};
} // namespace

TEST(GLStateCache, OneEnableAfterResetThenNone)
{
    ResetApi r;
    EXPECT_TRUE(r.api.cacheValid);
    EnableCap(r.api, 0);
    EnableCap(r.api, 0);
    EXPECT_EQ(Rec().Count("glEnable", {GL_BLEND}), 1);
    DisableCap(r.api, 0);
    DisableCap(r.api, 0);
    EXPECT_EQ(Rec().Count("glDisable", {GL_BLEND}), 1);
    EnableCap(r.api, 7); // dither: the reset enabled it
    EXPECT_EQ(Rec().Count("glEnable"), 1);
}

TEST(GLStateCache, InvalidCacheIssuesEveryCall)
{
    RecordedApi r(kGLLevelES30);
    EnableCap(r.api, 0);
    EnableCap(r.api, 0);
    EXPECT_EQ(Rec().Count("glEnable", {GL_BLEND}), 2);
}

TEST(GLStateCache, CullModeThreeOnlyRecords)
{
    ResetApi r;
    SetCullMode(r.api, 2);
    EXPECT_TRUE(Rec().calls.empty()) << "the reset left back-face culling on";
    SetCullMode(r.api, 3);
    EXPECT_TRUE(Rec().calls.empty());
    SetCullMode(r.api, 2);
    EXPECT_EQ(Rec().Count("glCullFace", {GL_BACK}), 1);
    SetCullMode(r.api, 0);
    EXPECT_EQ(Rec().Count("glDisable", {GL_CULL_FACE}), 1);
}

// The cull setter reads the cache's validity once for both its calls: an invalid cache must still
// issue the face and the capability every time, and a valid one must see a capability that was
// changed behind the cull mode's back.
TEST(GLStateCache, CullModeFaceAndCapabilityFollowTheCache)
{
    using Calls = std::vector<std::string>;
    {
        RecordedApi r(kGLLevelES30);
        SetCullMode(r.api, 1);
        SetCullMode(r.api, 1);
        SetCullMode(r.api, 2);
        SetCullMode(r.api, 0);
        SetCullMode(r.api, 0);
        EXPECT_EQ(Rec().Names(), (Calls{"glCullFace", "glEnable", "glCullFace", "glEnable", "glCullFace", "glEnable",
                                        "glDisable", "glDisable"}));
        EXPECT_EQ(Rec().Count("glCullFace", {GL_FRONT}), 2);
        EXPECT_EQ(Rec().Count("glCullFace", {GL_BACK}), 1);
        EXPECT_EQ(Rec().Count("glEnable", {GL_CULL_FACE}), 3);
        EXPECT_EQ(Rec().Count("glDisable", {GL_CULL_FACE}), 2);
    }
    ResetApi r;
    DisableCap(r.api, kCapCullFace); // the reset left back-face culling on
    Rec().calls.clear();
    SetCullMode(r.api, 1);
    EXPECT_EQ(Rec().Names(), (Calls{"glCullFace", "glEnable"}));
    EXPECT_EQ(Rec().Count("glEnable", {GL_CULL_FACE}), 1);
    Rec().calls.clear();
    SetCullMode(r.api, 2);
    EXPECT_EQ(Rec().Names(), (Calls{"glCullFace"}));
    EXPECT_EQ(Rec().Count("glCullFace", {GL_BACK}), 1);
}

TEST(GLStateCache, StencilStateReappliesAfterReset)
{
    ResetApi r;
    DeviceStencilState state;
    state.sourceState.stencilEnable = true;
    state.sourceState.stencilFuncFront = 3;
    state.sourceState.stencilPassOpFront = 2;
    SetStencilState(r.api, &state, 5);
    EXPECT_EQ(Rec().Count("glEnable", {GL_STENCIL_TEST}), 1);
    EXPECT_EQ(Rec().Count("glStencilFuncSeparate", {GL_FRONT, GL_EQUAL, 5, 255}), 1);
    EXPECT_EQ(Rec().Count("glStencilOpSeparate", {GL_FRONT, GL_KEEP, GL_KEEP, GL_REPLACE}), 1);
    Rec().calls.clear();
    SetStencilState(r.api, &state, 5);
    EXPECT_TRUE(Rec().calls.empty());

    r.contexts.MakeCurrent(r.api, reinterpret_cast<const void*>(0x1000));
    Rec().calls.clear();
    SetStencilState(r.api, &state, 5);
    EXPECT_EQ(Rec().Count("glEnable", {GL_STENCIL_TEST}), 1) << "the reset turned stencil off in GL";
    EXPECT_EQ(Rec().Count("glStencilMask", {255}), 1);
}

TEST(GLStateCache, ResetBindsDefaultsInOrder)
{
    RecordedApi r(kGLLevelES30);
    r.caps.maxTextureUnits = 4;
    r.caps.hasVertexArrayObject = true;
    r.caps.maxVertexAttribs = 3;
    ContextMapGLES contexts;
    contexts.MakeCurrent(r.api, reinterpret_cast<const void*>(0x1000));
    std::vector<int64_t> units;
    for (const GLCall& call : Rec().calls)
        if (call.name == "glActiveTexture")
            units.push_back(call.args[0] - GL_TEXTURE0);
    EXPECT_EQ(units, (std::vector<int64_t>{3, 2, 1, 0}));
    EXPECT_EQ(Rec().Count("glUseProgram", {0}), 1);
    EXPECT_EQ(Rec().Count("glDisableVertexAttribArray"), 3);
    EXPECT_EQ(Rec().Count("glBindVertexArray"), 2) << "bound once when created, then by the reset";
    EXPECT_EQ(Rec().Count("glPixelStorei", {GL_UNPACK_ROW_LENGTH, 0}), 1);
}

TEST(GLStateCache, VertexAttributeSetupIsCached)
{
    ResetApi r;
    SetVertexAttribute(r.api, 2, 5, 1, 4, 48, 16, 8);
    SetVertexAttribute(r.api, 2, 5, 1, 4, 48, 16, 8);
    EXPECT_EQ(Rec().Count("glEnableVertexAttribArray", {2}), 1);
    EXPECT_EQ(Rec().Count("glBindBuffer", {GL_ARRAY_BUFFER, 5}), 1);
    EXPECT_EQ(Rec().Count("glVertexAttribPointer", {2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 16, 8}), 1);
    SetVertexAttribute(r.api, 3, 5, 2, 1, 64, 4, 0);
    EXPECT_EQ(Rec().Count("glBindBuffer"), 1);
    EXPECT_EQ(Rec().Count("glVertexAttribIPointer", {3, 1, GL_UNSIGNED_INT, 4, 0}), 1);
}

TEST(GLDraws, TopologyInstancingAndBaseVertex)
{
    ResetApi r;
    DrawElements(r.api, 0, 12, 6, 0, 1);
    DrawElements(r.api, 0, 12, 6, 0, 3);
    DrawElements(r.api, 3, 0, 6, 4, 1);
    DrawElements(r.api, 3, 0, 6, 4, 2);
    DrawArrays(r.api, 1, 0, 4, 1);
    DrawArrays(r.api, 1, 0, 4, 2);
    ASSERT_EQ(Rec().calls.size(), 6u);
    EXPECT_EQ(Rec().Count("glDrawElements", {GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12}), 1);
    EXPECT_EQ(Rec().Count("glDrawElementsInstanced", {GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12, 3}), 1);
    EXPECT_EQ(Rec().Count("glDrawElementsBaseVertex", {GL_LINES, 6, GL_UNSIGNED_SHORT, 0, 4}), 1);
    EXPECT_EQ(Rec().Count("glDrawElementsInstancedBaseVertex", {GL_LINES, 6, GL_UNSIGNED_SHORT, 0, 2, 4}), 1);
    EXPECT_EQ(Rec().Count("glDrawArrays", {GL_TRIANGLE_STRIP, 0, 4}), 1);
    EXPECT_EQ(Rec().Count("glDrawArraysInstanced", {GL_TRIANGLE_STRIP, 0, 4, 2}), 1);

    Rec().calls.clear();
    r.caps.hasBaseVertex = false;
    DrawElements(r.api, 0, 0, 3, 7, 1);
    EXPECT_EQ(Rec().Count("glDrawElements", {GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0}), 1) << "base vertex dropped";

    Rec().calls.clear();
    r.api.cache.programHasTessellation = true;
    DrawArrays(r.api, 5, 0, 3, 1);
    DrawElements(r.api, 3, 0, 3, 0, 1);
    EXPECT_EQ(Rec().Count("glDrawArrays", {GL_PATCHES, 0, 3}), 1);
    EXPECT_EQ(Rec().Count("glDrawElements", {GL_PATCHES, 3, GL_UNSIGNED_SHORT, 0}), 1);
}

TEST(GLDraws, Clears)
{
    ResetApi r;
    const float colour[4] = {1, 0, 0, 1};
    ClearGL(r.api, 0, colour, 1, 0);
    EXPECT_TRUE(Rec().calls.empty());
    ClearGL(r.api, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, colour, 0.5f, 3);
    EXPECT_EQ(Rec().Names(),
              (std::vector<std::string>{"glClearColor", "glClearDepthf", "glClearStencil", "glClear"}));
    Rec().calls.clear();
    r.caps.hasClearDepthf = false;
    ClearGL(r.api, GL_DEPTH_BUFFER_BIT, colour, 0.25f, 0);
    EXPECT_EQ(Rec().Names(), (std::vector<std::string>{"glClearDepth", "glClear"}));
}

TEST(GLContextMap, SameKeyTwiceMakesOneContextAndResetsEachTime)
{
    RecordedApi r(kGLLevelES31);
    r.caps.hasVertexArrayObject = true;
    ContextMapGLES contexts;
    const void* key = reinterpret_cast<const void*>(0x2000);
    contexts.MakeCurrent(r.api, key);
    contexts.MakeCurrent(r.api, key);
    EXPECT_EQ(contexts.GetContextCount(), 1u);
    EXPECT_EQ(Rec().Count("glGenVertexArrays"), 1);
    EXPECT_EQ(Rec().Count("glUseProgram", {0}), 2);

    const void* other = reinterpret_cast<const void*>(0x3000);
    contexts.MakeCurrent(r.api, other);
    EXPECT_EQ(contexts.GetContextCount(), 2u);
    ContextDataGLES& master = contexts.MakeCurrent(r.api, reinterpret_cast<const void*>(ContextMapGLES::kMasterKey));
    EXPECT_EQ(&master, &contexts.MakeCurrent(r.api, key)) << "key 1 stands for the first context";
}

TEST(GLDebugOutput, SilentWithoutTheCapabilities)
{
    RecordedApi r(kGLLevelES30);
    r.api.translation->Fill(r.caps, kGLLevelES30);
    InsertDebugMessage(*r.api.debug, "hello");
    EXPECT_EQ(SetObjectLabel(r.api, 8, 3, 0, "Hero"), 0);
    char label[8] = "x";
    GetObjectLabel(r.api, 8, 3, sizeof label, nullptr, label);
    EXPECT_TRUE(Rec().calls.empty());
    EXPECT_STREQ(label, "");

    r.caps.hasDebugOutput = true;
    InsertDebugMessage(*r.api.debug, "hello");
    EXPECT_EQ(Rec().Count("glDebugMessageInsert",
                          {GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0, GL_DEBUG_SEVERITY_LOW}),
              1);
    r.caps.hasDebugLabel = true;
    SetObjectLabel(r.api, 9, 3, 0, "Hero");
    EXPECT_EQ(Rec().Count("glLabelObjectEXT", {GL_RENDERBUFFER, 3, 0}), 1);
    r.api.glLabelObjectEXT = nullptr;
    SetObjectLabel(r.api, 9, 3, 0, "Hero"); // a driver without the entry point: no call, no crash
    EXPECT_EQ(Rec().Count("glLabelObjectEXT"), 1);
}
