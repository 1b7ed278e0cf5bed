#include "Runtime/GraphicsDevice/OpenGLES/CapsGLES.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GLTranslationGLES.h"

void ClearFeaturesWithoutEntryPoints(const GLApiGLES& api, GraphicsCaps& caps);

namespace
{
bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

GLint GetInt(GLApiGLES& api, GLenum name)
{
    GLint value = 0;
    if (api.glGetIntegerv != nullptr)
        api.glGetIntegerv(name, &value);
    return value;
}

std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

int RoundUpToPowerOfTwo(int value)
{
    int power = 1;
    while (power < value && power < (1 << 30))
        power <<= 1;
    return power;
}
} // namespace

bool HasMultisampledRenderToTexture(const GLApiGLES& api, bool fc)
{
    return !fc && (api.HasGLExtension("GL_EXT_multisampled_render_to_texture") ||
                   api.HasGLExtension("GL_IMG_multisampled_render_to_texture"));
}

bool HasS3TC(const GLApiGLES& api, bool fc)
{
    return !fc && (api.HasGLExtension("GL_EXT_texture_compression_s3tc") ||
                   api.HasGLExtension("WEBGL_compressed_texture_s3tc") ||
                   api.HasGLExtension("WEBKIT_WEBGL_compressed_texture_s3tc"));
}

bool HasTextureRG(const GLApiGLES& api, GLContextLevel level, bool fc)
{
    if (IsGLES3Level(level) || IsDesktopGLLevel(level))
        return true;
    return !fc && (api.HasGLExtension("GL_EXT_texture_rg") || api.HasGLExtension("GL_ARB_texture_rg"));
}

bool HasTextureStorage(const GLApiGLES& api, GLContextLevel level, bool fc)
{
    if (IsLevelBetween(level, kGLLevelCore42, kGLLevelCore45) || IsGLES3Level(level))
        return true;
    if (fc)
        return false;
    if (api.HasGLExtension("GL_ARB_texture_storage"))
        return true;
    if (!api.HasGLExtension("GL_EXT_texture_storage"))
        return false;
    if (level == kGLLevelES2 && !api.HasGLExtension("GL_APPLE_texture_max_level"))
        return api.GetCaps().glesMajorVersion > 2;
    return true;
}

bool HasDrawBuffers(const GLApiGLES& api, GLContextLevel level)
{
    if (IsLevelBetween(level, kGLLevelES30, kGLLevelCore45) && level != kGLLevelNoFamily)
        return true;
    if (level == kGLLevelES2)
        return api.HasGLExtension("WEBGL_draw_buffers") ||
               (api.HasGLExtension("GL_NV_draw_buffers") && api.HasGLExtension("GL_NV_fbo_color_attachments"));
    return false;
}

FramebufferBitsGLES ReadDefaultFramebufferBits(GLApiGLES& api)
{
    const GraphicsCaps& caps = api.GetCaps();
    FramebufferBitsGLES bits;
    bits.red = GetInt(api, GL_RED_BITS);
    bits.green = GetInt(api, GL_GREEN_BITS);
    bits.blue = GetInt(api, GL_BLUE_BITS);
    bits.alpha = GetInt(api, GL_ALPHA_BITS);
    bits.depth = GetInt(api, GL_DEPTH_BITS);
    if (caps.hasStencil)
        bits.stencil = GetInt(api, GL_STENCIL_BITS);
    if (caps.hasMultiSample)
    {
        bits.samples = GetInt(api, GL_SAMPLES);
        bits.sampleBuffers = GetInt(api, GL_SAMPLE_BUFFERS);
    }
    if (caps.hasCoverageSample)
    {
        bits.coverageSamples = GetInt(api, GL_COVERAGE_SAMPLES_NV);
        bits.coverageBuffers = GetInt(api, GL_COVERAGE_BUFFERS_NV);
    }
    return bits;
}

void DetectGLESCaps(GLApiGLES& api, GraphicsCaps& caps, GLContextLevel& level)
{
    caps.usesOpenGLDepthRange = true;
    auto ext = [&](const char* name) { return api.HasGLExtension(name); };

    // 1. Version; a desktop level comes down to what the context offers.
    int major = 2, minor = 0;
    if (level != kGLLevelES2)
    {
        major = GetInt(api, GL_MAJOR_VERSION);
        minor = GetInt(api, GL_MINOR_VERSION);
        if (IsDesktopGLLevel(level))
        {
            GLContextLevel offered = major == 4 ? kGLLevelCore40 + minor
                                     : major == 3 ? (minor < 3 ? kGLLevelCore32 : kGLLevelCore33)
                                                  : kGLLevelCore45;
            level = std::min(level, offered);
        }
    }
    caps.apiLevel = level;
    caps.glMajorVersion = major;
    caps.glMinorVersion = minor;
    const bool desktop = IsDesktopGLLevel(level), es3 = IsGLES3Level(level), es = IsGLESLevel(level);
    auto between = [&](GLContextLevel low, GLContextLevel high) { return IsLevelBetween(level, low, high); };

    // 2.
    caps.vertexChannelFormatMask = 134;
    caps.shaderCapsLevel = between(kGLLevelCore43, kGLLevelCore45) || between(kGLLevelES31, kGLLevelES31AEP) ? 50
                           : between(kGLLevelCore41, kGLLevelCore42)                                         ? 41
                           : between(kGLLevelCore32, kGLLevelCore40) || level == kGLLevelES30               ? 40
                                                                                                              : 30;
    caps.hardwareVendorNumber = 0;
    caps.hardwareDeviceNumber = 0;

    // 3. Strings.
    caps.vendorString = api.GetGLString(0);
    caps.rendererString = api.GetGLString(1);
    caps.driverVersionString = api.GetGLString(2);
    const bool fc = HasCommandLineArgument("force-clamped");
    caps.forceClamped = fc;
    caps.driverString = "n/a";
    caps.glesMajorVersion = 0;
    const std::vector<std::string> words = SplitWords(caps.driverVersionString);
    if (words.size() >= 3 && words[0] == "OpenGL" && words[1] == "ES")
    {
        caps.glesMajorVersion = atoi(words[2].c_str());
        if (words.size() >= 4)
            caps.driverString = words[3];
    }
    caps.versionString = !words.empty() && words[0] == "OpenGL" ? caps.driverVersionString
                                                                : "OpenGL " + caps.driverVersionString;

    // 4.
    caps.hasNonFullscreenClear = true;
    caps.hasRenderTargetResolve = true;
    caps.defaultRenderTextureFormat = 0;
    if (!desktop)
    {
        FramebufferBitsGLES bits = ReadDefaultFramebufferBits(api);
        if (bits.red == 5 && bits.green == 6 && bits.blue == 5)
            caps.defaultRenderTextureFormat = 4;
    }

    // 5. GPU family; every device of this platform is treated as PowerVR.
    const std::string& renderer = caps.rendererString;
    caps.isPowerVR = Contains(renderer, "PowerVR");
    caps.isMali = Contains(renderer, "Mali");
    caps.isAdreno = Contains(renderer, "Adreno");
    caps.isTegra = Contains(renderer, "Tegra");
    caps.isIntel = Contains(renderer, "Intel");
    caps.isAMD = Contains(renderer, "AMD") || Contains(renderer, "ATI");
    caps.isVivante = Contains(caps.vendorString, "Vivante");
    caps.isNvidia = Contains(caps.vendorString, "NVIDIA");
    caps.isPowerVR = true;
    caps.discardByInvalidate = caps.isAdreno;
    caps.discardByClear = caps.isPowerVR || caps.isMali;
    caps.formatsForVivante = caps.isVivante;
    caps.buffersForMali = caps.isMali;

    // 6.
    int memory = GetPlatformLayer().GetPhysicalMemoryMB != nullptr ? GetPlatformLayer().GetPhysicalMemoryMB() : 0;
    caps.videoMemoryMB = float(RoundUpToPowerOfTwo(std::max(memory, 0)) / 4);
    caps.hasMipLevelRendering = true;
    caps.hasStereoscopic = desktop && GetInt(api, GL_STEREO) == 1;
    caps.hasDebugOutput = caps.hasDebugKHR = caps.hasDebugARB = false;
    caps.hasDebugLabel = ext("GL_EXT_debug_label");

    // 7.
    caps.hasNonLinearDepth = !fc && ext("GL_NV_depth_nonlinear");
    caps.hasCoverageSample = !fc && ext("GL_NV_coverage_sample");

    // 8. Feature rules.
    caps.hasComputeShader = between(kGLLevelCore43, kGLLevelCore45) || between(kGLLevelES31, kGLLevelES31AEP) ||
                            (!fc && ext("GL_ARB_compute_shader") && ext("GL_ARB_shader_image_load_store") &&
                             ext("GL_ARB_shader_storage_buffer_object"));
    if (caps.hasComputeShader)
    {
        caps.maxShaderStorageBufferBindings = std::min(GetInt(api, GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        caps.maxAtomicCounterBufferBindings = std::min(GetInt(api, GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
    }
    caps.hasDrawIndirect = between(kGLLevelCore40, kGLLevelCore45) || between(kGLLevelES31, kGLLevelES31AEP) ||
                           (!fc && ext("GL_ARB_draw_indirect"));
    caps.usesProgramPointSize = es3 || desktop;
    caps.hasBaseVertex = desktop || (!fc && (ext("GL_EXT_draw_elements_base_vertex") ||
                                             ext("GL_OES_draw_elements_base_vertex") ||
                                             ext("GL_ARB_draw_elements_base_vertex")));
    caps.hasMultiDrawIndirect = between(kGLLevelCore43, kGLLevelCore45) ||
                                (!fc && (ext("GL_EXT_multi_draw_indirect") || ext("GL_ARB_multi_draw_indirect")));
    caps.hasInstancing = desktop || es3 ||
                         (!fc && (ext("GL_NV_draw_instanced") || ext("GL_EXT_draw_instanced") ||
                                  ext("GL_ARB_draw_instanced")));

    // 9. The log.
    ConsolePrintf("Renderer: %s\n", caps.rendererString.c_str());
    ConsolePrintf("Vendor:   %s\n", caps.vendorString.c_str());
    ConsolePrintf("Version:  %s\n", caps.driverVersionString.c_str());
    ConsolePrintf("GLES:     %d\n", caps.glesMajorVersion);
    const std::string extensions = api.GetGLExtensionsString();
    if (extensions.empty())
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure\n");
    else
        ConsolePrintLines(extensions.c_str());

    caps.hasDirectStateAccess = level == kGLLevelCore45 || (!fc && ext("GL_ARB_direct_state_access"));
    caps.amdGL45Flag = major * 10 + minor >= 45 && caps.isAMD;
    const bool copyBuffers = desktop || es3 || (!fc && ext("GL_ARB_copy_buffer"));
    caps.bufferUploadTarget = copyBuffers ? 2 : 1;
    caps.hasMultiSampleAutoResolve = HasMultisampledRenderToTexture(api, fc);
    if (between(kGLLevelES30, kGLLevelES31AEP) || desktop)
        caps.hasMultiSample = true;
    else
        caps.hasMultiSample = HasMultisampledRenderToTexture(api, fc) ||
                              (!fc && (ext("GL_ARB_framebuffer_object") || ext("GL_APPLE_framebuffer_multisample") ||
                                       (ext("GL_NV_framebuffer_multisample") && ext("GL_NV_framebuffer_blit"))));
    caps.maxAntiAliasing = 1;
    if (caps.hasMultiSample)
    {
        int samples = ext("GL_IMG_multisampled_render_to_texture") ? GetInt(api, GL_MAX_SAMPLES_IMG)
                                                                     : GetInt(api, GL_MAX_SAMPLES);
        if (samples <= 0)
        {
            caps.hasMultiSample = false;
            caps.hasMultiSampleAutoResolve = false;
            samples = 1;
        }
        caps.maxAntiAliasing = samples;
    }
    caps.hasSRGBTextures = desktop || es3 || (!fc && (ext("GL_EXT_sRGB") || ext("GL_EXT_texture_sRGB")));
    caps.hasSRGBDecode = !fc && ext("GL_EXT_texture_sRGB_decode");
    caps.hasSRGBS3TC = (desktop && HasS3TC(api, fc)) || ext("GL_NV_sRGB_formats");
    caps.hasSRGBPVRTC = es && ext("GL_EXT_pvrtc_sRGB");
    caps.hasMipLevelBias = desktop;
    caps.hasMipMaxLevel = level == kGLLevelES2 ? ext("GL_APPLE_texture_max_level") : true;
    caps.hasMipBaseLevel = level != kGLLevelES2;
    if (desktop || es3)
        caps.npotSupport = 2;
    else
        caps.npotSupport = !fc && (ext("GL_OES_texture_npot") || ext("GL_ARB_texture_non_power_of_two")) ? 2 : 1;
    caps.hasTextureStorage = HasTextureStorage(api, level, fc);
    caps.hasMultisampleTexture = desktop || between(kGLLevelES31, kGLLevelES31AEP) ||
                                 (!fc && ext("GL_ARB_texture_multisample"));
    caps.hasSparseTextures = !fc && (ext("GL_ARB_sparse_texture") || ext("GL_EXT_sparse_texture"));
    caps.hasES2TextureStorage = level == kGLLevelES2 && HasTextureStorage(api, kGLLevelES2, fc);
    if (Contains(renderer, "Radeon HD 2") || Contains(renderer, "Radeon HD 3") || Contains(renderer, "Radeon HD 4"))
        caps.textureSwizzleMode = 0;
    else if (between(kGLLevelES30, kGLLevelES31AEP) || between(kGLLevelCore33, kGLLevelCore45))
        caps.textureSwizzleMode = 2;
    else if (level == kGLLevelCore32)
        caps.textureSwizzleMode = 1;
    else if (!fc && (ext("GL_ARB_texture_swizzle") || ext("GL_EXT_texture_swizzle")))
        caps.textureSwizzleMode = 2;
    else if (!fc && (ext("GL_APPLE_texture_format_BGRA8888") || ext("GL_EXT_texture_format_BGRA8888") ||
                     ext("GL_IMG_texture_format_BGRA8888")))
        caps.textureSwizzleMode = 1;
    else
        caps.textureSwizzleMode = 0;
    caps.isGLESLevelFamily = !desktop;
    caps.has3DTexture = level == kGLLevelES2 ? ext("GL_OES_texture_3D") : true;
    caps.hasHalfFloatFilter =
        level == kGLLevelES2 ? ext("GL_OES_texture_half_float_linear") || ext("GL_ARB_texture_float") : true;
    caps.hasFloatFilter = desktop || ext("GL_OES_texture_float_linear") || ext("GL_ARB_texture_float");
    caps.isDesktopGL2 = !es;
    caps.hasSeamlessCubemap = desktop || (es && HasCommandLineArgument("force-desktop-glcontext"));
    caps.hasStencilTexturing = between(kGLLevelCore43, kGLLevelCore45) || between(kGLLevelES31, kGLLevelES31AEP) ||
                               (!fc && ext("GL_ARB_stencil_texturing"));
    caps.hasSamplerObjects = between(kGLLevelCore33, kGLLevelCore45) || es3 || (!fc && ext("GL_ARB_sampler_objects"));
    caps.hasInternalFormatQuery = between(kGLLevelCore43, kGLLevelCore45) || (!fc && ext("GL_ARB_internalformat_query2"));
    caps.maxTextureUnits = std::min(GetInt(api, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    caps.maxTexCoords = caps.maxTexUnits = caps.maxTextureUnits;
    caps.hasVertexTextures = GetInt(api, GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0;
    caps.maxTextureSize = GetInt(api, GL_MAX_TEXTURE_SIZE);
    caps.maxCubemapSize = GetInt(api, GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.maxAnisoLevel = 1;
    if (!fc && (ext("GL_EXT_texture_filter_anisotropic") || ext("WEBKIT_EXT_texture_filter_anisotropic")))
        caps.maxAnisoLevel = GetInt(api, GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
    caps.hasAnisoFilter = caps.maxAnisoLevel > 1;
    caps.hasRenderToTexture = caps.hasRenderToCubemap = caps.hasRenderTo3D = true;
    // Mip chains are generated on colour-renderable textures everywhere, but drawing into a mip
    // other than the first needs OpenGL ES 3 (or the extension that allows it on OpenGL ES 2).
    caps.hasMipMappedRenderTexture = desktop || es3 || ext("GL_OES_fbo_render_mipmap");
    caps.has3DTextureAndCompute = caps.has3DTexture && caps.hasComputeShader;
    if (level == kGLLevelES2)
        caps.hasRenderTargetStencil = caps.isAdreno ? ext("GL_OES_depth_texture_cube_map") : true;
    else
        caps.hasRenderTargetStencil = between(kGLLevelES30, kGLLevelES31AEP) || desktop;
    caps.hasNativeDepthTexture = level == kGLLevelES2 ? ext("GL_OES_depth_texture") || ext("GL_GOOGLE_depth_texture") ||
                                                            ext("WEBGL_depth_texture") || ext("GL_WEBGL_depth_texture") ||
                                                            ext("GL_ARB_depth_texture")
                                                      : true;
    if (level == kGLLevelES2)
        caps.hasPackedDepthStencil = ext("GL_OES_packed_depth_stencil") || ext("GL_EXT_packed_depth_stencil");
    else
        caps.hasPackedDepthStencil = between(kGLLevelES30, kGLLevelES31AEP) || desktop;
    caps.hasDepthStencilTexture = caps.hasNativeDepthTexture && caps.hasRenderTargetStencil && caps.hasPackedDepthStencil;
    caps.hasStencil = caps.hasTwoSidedStencil = true;
    caps.hasInvalidateFramebuffer = between(kGLLevelCore43, kGLLevelCore45) || es3 ||
                                    (!fc && (ext("GL_ARB_invalidate_subdata") || ext("GL_EXT_discard_framebuffer")));
    caps.hasBlitFramebuffer = desktop || es3 ||
                              (!fc && ((ext("GL_NV_framebuffer_blit") && ext("GL_NV_read_buffer")) ||
                                       ext("GL_ARB_framebuffer_blit")));
    caps.hasReadDrawFramebuffer = desktop || caps.hasBlitFramebuffer || ext("GL_APPLE_framebuffer_multisample");
    caps.hasBlitScaled = !fc && ext("GL_EXT_framebuffer_multisample_blit_scaled");
    caps.depthOnlyNeedsDrawBufferNone =
        !es && desktop && (ext("GL_ARB_ES2_compatibility") ? caps.isIntel || caps.isAMD : true);
    caps.hasDrawBuffers = HasDrawBuffers(api, level);
    caps.hasDepth24 = level == kGLLevelES2 ? ext("GL_OES_depth24") : true;
    caps.isAboveES2 = level != kGLLevelES2;
    caps.maxMRTs = caps.hasDrawBuffers ? std::clamp(GetInt(api, GL_MAX_COLOR_ATTACHMENTS), 1, 8) : 1;
    caps.npotRenderTextureSupport = caps.npotSupport;
    caps.isES2Level = level == kGLLevelES2 ? 1 : 0;
    caps.isDesktopGL = desktop;
    if (es)
        caps.hasImplementationColorRead = true;
    else if (between(kGLLevelCore41, kGLLevelCore45))
        caps.hasImplementationColorRead = !caps.isIntel;
    else
        caps.hasImplementationColorRead = desktop && !fc && ext("GL_ARB_ES2_compatibility") && !caps.isIntel;
    caps.hasSRGBWriteControl = desktop || (!fc && (ext("GL_EXT_sRGB_write_control") || ext("GL_ARB_framebuffer_sRGB")));
    caps.framebufferAttachTarget =
        caps.hasReadDrawFramebuffer && caps.isVivante ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    caps.hasSRGBReadWrite = false;
    caps.hasClearDepthf = between(kGLLevelCore41, kGLLevelCore45) || es || (!fc && ext("GL_ARB_ES2_compatibility"));
    caps.maxRenderTextureSize = GetInt(api, GL_MAX_RENDERBUFFER_SIZE);
    caps.hasNativeShadowMap = level == kGLLevelES2 ? ext("GL_EXT_shadow_samplers") : true;
    caps.hasShadowComparison = caps.hasNativeShadowMap;
    caps.hasMapBuffer = desktop || (!fc && (ext("GL_OES_mapbuffer") || ext("GL_ARB_vertex_buffer_object")));
    caps.hasMapBufferRange = desktop || es3 || (!fc && (ext("GL_EXT_map_buffer_range") || ext("GL_ARB_map_buffer_range")));
    caps.hasCopyBuffer = copyBuffers;
    caps.hasHalfVertexFormat = desktop || es3 || (!fc && ext("GL_OES_vertex_half_float"));
    caps.hasVertexArrayObject = between(kGLLevelES31, kGLLevelES31AEP) || desktop;
    caps.hasIndirectParameters = !fc && ext("GL_ARB_indirect_parameters");
    caps.hasQueryBuffer = between(kGLLevelCore44, kGLLevelCore45) ||
                          (!fc && (ext("GL_ARB_query_buffer_object") || ext("GL_AMD_query_buffer_object")));
    caps.hasClearBufferData = between(kGLLevelCore44, kGLLevelCore45) || (!fc && ext("GL_ARB_clear_buffer_object"));
    caps.hasES2Compatibility = false;
    caps.hasES3Compatibility = desktop && ext("GL_ARB_ES3_compatibility");
    caps.hasES31Compatibility = desktop && ext("GL_ARB_ES3_1_compatibility");
    caps.hasHighpFragmentFloat = true;
    if (level == kGLLevelES2)
    {
        GLint range[2] = {0, 0}, precision = 0;
        if (api.glGetShaderPrecisionFormat != nullptr)
            api.glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        caps.hasHighpFragmentFloat = range[0] != 0 || range[1] != 0 || precision != 0;
    }
    caps.isGLES = es;
    caps.hasShaderTextureLOD = level == kGLLevelES2 ? ext("GL_EXT_shader_texture_lod") : true;
    caps.hasIntegerTextures = caps.hasTextureArrays = es3 || desktop;
    caps.uniformBufferWorkaround = caps.bindBufferWorkaround = false;
    caps.rebindProgramWorkaround = caps.flushBeforeBlitWorkaround = false;
    caps.hasProgramBinary = false;
    caps.shaderPlatformKeywords = desktop ? "glcore " : level == kGLLevelES2 ? "gles " : es ? "gles3 " : "";
    const bool aep = level == kGLLevelES31AEP;
    caps.hasGeometryShader = desktop || ((aep || !fc) && (ext("GL_ARB_geometry_shader4") || ext("GL_OES_geometry_shader") ||
                                                          ext("GL_EXT_geometry_shader")));
    caps.hasTessellationShader =
        between(kGLLevelCore40, kGLLevelCore45) ||
        ((aep || !fc) && (ext("GL_ARB_tessellation_shader") || ext("GL_OES_tessellation_shader") ||
                          ext("GL_EXT_tessellation_shader")));
    if (between(kGLLevelCore40, kGLLevelCore45))
        caps.maxTransformFeedbackBuffers = std::min(GetInt(api, GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4);
    else
        caps.maxTransformFeedbackBuffers = es3 || desktop ? 1 : 0;
    caps.hasTransformFeedback = caps.maxTransformFeedbackBuffers > 0;
    caps.maxVertexUniformComponents = level == kGLLevelES2 ? GetInt(api, GL_MAX_VERTEX_UNIFORM_VECTORS) * 4
                                                           : GetInt(api, GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    caps.hasBufferStorage = between(kGLLevelCore44, kGLLevelCore45) ||
                            (!fc && (ext("GL_ARB_buffer_storage") || ext("GL_EXT_buffer_storage")));
    caps.hasUniformBuffer =
        !caps.uniformBufferWorkaround && (desktop || es3 || (!fc && ext("GL_ARB_uniform_buffer_object")));
    if (caps.hasUniformBuffer)
    {
        caps.maxUniformBlockSize = GetInt(api, GL_MAX_UNIFORM_BLOCK_SIZE);
        caps.maxUniformBufferBindings = std::min(GetInt(api, GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
    }
    caps.useUniformBuffers = caps.hasUniformBuffer && !caps.isAdreno;
    caps.maxVertexAttribs = std::min(GetInt(api, GL_MAX_VERTEX_ATTRIBS), 11);
    caps.hasSeparateBlend = caps.hasBlendSubtract = caps.hasBlendColor = true;
    caps.hasBlendMinMax = level == kGLLevelES2 ? ext("GL_EXT_blend_minmax") : true;
    caps.hasAdvancedBlend =
        (aep || !fc) && (ext("GL_KHR_blend_equation_advanced") || ext("GL_NV_blend_equation_advanced"));
    caps.hasCoherentAdvancedBlend =
        !fc && (ext("GL_KHR_blend_equation_advanced_coherent") || ext("GL_NV_blend_equation_advanced_coherent"));
    caps.hasPolygonMode = desktop;
    caps.hasTimerQuery = between(kGLLevelCore33, kGLLevelCore45) ||
                         (!fc && (ext("GL_ARB_timer_query") || ext("GL_NV_timer_query") ||
                                  ext("GL_EXT_disjoint_timer_query") || ext("GL_INTEL_timer_query")));
    caps.hasDisjointTimerQuery = !fc && ext("GL_EXT_disjoint_timer_query");
    caps.hasS3TCCompression = HasS3TC(api, fc);

    // 10. Sampling formats.
    bool* tf = caps.supportsTextureFormat;
    tf[2] = tf[5] = tf[6] = false;
    tf[7] = true;
    tf[8] = desktop;
    tf[9] = caps.textureSwizzleMode == 2 && (desktop || ext("GL_EXT_texture_norm16"));
    ClearFeaturesWithoutEntryPoints(api, caps);

    const bool s3tc = HasS3TC(api, fc);
    tf[10] = !fc && (s3tc || ext("GL_EXT_texture_compression_dxt1") || ext("GL_ANGLE_texture_compression_dxt1"));
    tf[11] = !fc && (s3tc || ext("GL_CHROMIUM_texture_compression_dxt3") || ext("GL_ANGLE_texture_compression_dxt3"));
    tf[12] = !fc && (s3tc || ext("GL_CHROMIUM_texture_compression_dxt5") || ext("GL_ANGLE_texture_compression_dxt5"));
    tf[14] = caps.textureSwizzleMode != 0;
    const bool rg = HasTextureRG(api, level, fc);
    const bool halfTextures = desktop || es3 || (!fc && (ext("GL_OES_texture_half_float") || ext("GL_ARB_texture_float")));
    const bool floatTextures = desktop || es3 || (!fc && (ext("GL_OES_texture_float") || ext("GL_ARB_texture_float")));
    tf[15] = tf[16] = halfTextures && rg;
    tf[17] = halfTextures;
    tf[18] = tf[19] = floatTextures && rg;
    tf[20] = floatTextures;
    const bool pvrtc = !fc && (ext("GL_IMG_texture_compression_pvrtc") || ext("WEBGL_compressed_texture_pvrtc"));
    for (int code = 30; code <= 33; ++code)
        tf[code] = pvrtc;
    const bool etc2 = !caps.isAMD && (between(kGLLevelCore43, kGLLevelCore45) || es3 ||
                                      (!fc && (ext("GL_ARB_ES3_compatibility") || ext("WEBGL_compressed_texture_es3"))));
    tf[34] = (!fc && (ext("GL_OES_compressed_ETC1_RGB8_texture") || ext("WEBGL_compressed_texture_etc1"))) || etc2;
    tf[35] = tf[36] = !fc && (ext("GL_AMD_compressed_ATC_texture") || ext("GL_ATI_texture_compression_atitc") ||
                              ext("WEBGL_compressed_texture_atc"));
    for (int code = 41; code <= 47; ++code)
        tf[code] = etc2;
    const bool astc = (aep || !fc) && (ext("GL_KHR_texture_compression_astc_ldr") || ext("WEBGL_compressed_texture_astc_ldr"));
    for (int code = 48; code <= 59; ++code)
        tf[code] = astc;

    // Random-write formats.
    for (bool& flag : caps.supportsRandomWriteFormat)
        flag = false;
    if (caps.hasComputeShader)
    {
        for (int code : {0, 2, 11, 14, 17, 19})
            caps.supportsRandomWriteFormat[code] = true;
        if (desktop)
            for (int code : {8, 12, 13, 15, 16, 18})
                caps.supportsRandomWriteFormat[code] = true;
    }
}

// A feature whose entry points the driver does not give reads as unsupported, so that no caller
// ever reaches a null slot (a driver may advertise an extension whose functions it lacks).
void ClearFeaturesWithoutEntryPoints(const GLApiGLES& api, GraphicsCaps& caps)
{
    if (caps.hasDebugKHR ? api.glObjectLabel == nullptr || api.glGetObjectLabel == nullptr
                         : api.glLabelObjectEXT == nullptr || api.glGetObjectLabelEXT == nullptr)
        caps.hasDebugLabel = false;
    if (api.glBindVertexArray == nullptr || api.glGenVertexArrays == nullptr || api.glDeleteVertexArrays == nullptr)
        caps.hasVertexArrayObject = false;
    if (api.glDrawArraysInstanced == nullptr || api.glDrawElementsInstanced == nullptr)
        caps.hasInstancing = false;
    if (api.glDrawElementsBaseVertex == nullptr)
        caps.hasBaseVertex = false;
    if (api.glPolygonMode == nullptr)
        caps.hasPolygonMode = false;
    if (api.glPatchParameteri == nullptr)
        caps.hasTessellationShader = false;
    if (api.glBindSampler == nullptr || api.glGenSamplers == nullptr)
        caps.hasSamplerObjects = false;
    if (api.glDispatchCompute == nullptr)
        caps.hasComputeShader = false;
    if (api.glDrawArraysIndirect == nullptr)
        caps.hasDrawIndirect = false;
    if (api.glBufferStorage == nullptr)
        caps.hasBufferStorage = false;
    if (api.glMapBufferRange == nullptr)
        caps.hasMapBufferRange = false;
    if (api.glBlitFramebuffer == nullptr)
        caps.hasBlitFramebuffer = false;
}

bool TestRenderTextureFormat(GLApiGLES& api, int rtFormat)
{
    const GLTranslationGLES& translation = *api.translation;
    const GLFormatDesc& desc = translation.GetFormatDesc(translation.GetRenderTextureFormatRow(rtFormat, false));
    if (desc.internalFormat == 0)
        return false;
    GLuint texture = 0, framebuffer = 0;
    api.glGenTextures(1, &texture);
    api.glBindTexture(GL_TEXTURE_2D, texture);
    api.glTexImage2D(GL_TEXTURE_2D, 0, GLint(desc.internalFormat), 16, 16, 0, desc.externalFormat, desc.type, nullptr);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    const GLenum drawTarget = api.GetCaps().hasReadDrawFramebuffer ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    api.glGenFramebuffers(1, &framebuffer);
    api.glBindFramebuffer(drawTarget, framebuffer);
    api.glFramebufferTexture2D(drawTarget, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = api.glCheckFramebufferStatus(drawTarget) == GL_FRAMEBUFFER_COMPLETE;
    api.glBindFramebuffer(drawTarget, 0);
    api.glBindTexture(GL_TEXTURE_2D, 0);
    api.glDeleteTextures(1, &texture);
    api.glDeleteFramebuffers(1, &framebuffer);
    // A refused format leaves its error behind; later checks must not read it as theirs.
    for (int i = 0; api.glGetError != nullptr && i < 16 && api.glGetError() != GL_NO_ERROR; ++i)
    {
    }
    // The cached framebuffer and texture bindings no longer describe GL.
    api.cache.drawFramebuffer = -1;
    api.cache.textures[0] = -1;
    return complete;
}

void DetectRenderTextureFormats(GLApiGLES& api, GraphicsCaps& caps)
{
    const GLContextLevel level = caps.apiLevel;
    const bool fc = caps.forceClamped;
    const bool desktopOrES3 = IsDesktopGLLevel(level) || IsGLES3Level(level);
    auto ext = [&](const char* name) { return api.HasGLExtension(name); };
    const bool floatBuffers = desktopOrES3 || (!fc && (ext("GL_EXT_color_buffer_float") || ext("GL_ARB_texture_float") ||
                                                       ext("WEBGL_color_buffer_float")));
    const bool halfBuffers =
        desktopOrES3 || (!fc && (ext("GL_EXT_color_buffer_half_float") || ext("GL_ARB_texture_float")));
    const bool packed1010102 = level == kGLLevelES2 ? ext("GL_EXT_texture_type_2_10_10_10_REV") : true;
    const bool rg = HasTextureRG(api, level, fc);

    bool* rt = caps.supportsRenderTextureFormat;
    rt[0] = true;
    rt[1] = caps.hasNativeDepthTexture;
    rt[3] = caps.hasNativeShadowMap;
    // Render textures of those two formats are depth textures: without this they would be asked
    // for a colour surface of a depth format, which no device stores.
    caps.hasDepthRenderTexture = rt[1];
    caps.hasShadowMapRenderTexture = rt[3];
    for (int code : {4, 5, 6})
        rt[code] = TestRenderTextureFormat(api, code);
    rt[14] = rg && floatBuffers && TestRenderTextureFormat(api, 14);
    rt[12] = rg && floatBuffers && TestRenderTextureFormat(api, 12);
    rt[11] = floatBuffers && TestRenderTextureFormat(api, 11);
    rt[15] = rg && halfBuffers && TestRenderTextureFormat(api, 15);
    rt[13] = rg && halfBuffers && TestRenderTextureFormat(api, 13);
    rt[2] = halfBuffers && TestRenderTextureFormat(api, 2);
    rt[8] = packed1010102 && TestRenderTextureFormat(api, 8);
    for (int code : {17, 18, 19})
        rt[code] = level != kGLLevelES2 && TestRenderTextureFormat(api, code);
    rt[16] = rg;
    rt[10] = false;

    // The deferred paths write four G-buffer targets at once, read depth back as a texture and mark
    // lit pixels in the target's stencil; their light passes need OpenGL ES 3 blits and formats.
    const bool deferred = caps.maxMRTs >= 4 && rt[1] && caps.hasRenderTargetStencil && level != kGLLevelES2;
    caps.hasDeferredShading = caps.hasPrePassRenderLoop = deferred;
    caps.supportsRenderPath3 = deferred;
    // A half-float target that is complete is also blendable (colour-buffer-float rules of ES 3).
    caps.hasDeferredHDR = deferred && rt[2];
}
