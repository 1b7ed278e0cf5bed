#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum
{
    kTextureFormatCount = 64,
    kRenderTextureFormatCount = 22,
    kCapsFormatTableSize = 47,
    kRenderTextureFormatDepth = 1,
};

// What the graphics hardware and driver can do. One process-wide record with conservative
// defaults from static initialisation on; the device fills it while it initialises, device creation
// adjusts it once (AdjustCapsAfterDeviceCreation) and everyone else only reads it. The detection of
// each device adds the fields it fills.
struct GraphicsCaps
{
    GraphicsCaps();

    std::string rendererString;
    std::string vendorString;
    std::string driverVersionString;
    std::string versionString;
    std::string driverString;
    int32_t hardwareVendorNumber = 0;
    int32_t hardwareDeviceNumber = 0;
    int32_t shaderCapsLevel = 20;
    // Bit f set when vertex components of channel format f can be read (formats other than float).
    int32_t vertexChannelFormatMask = 4;
    // Shader channels the device wants a stream for even when the mesh lacks them.
    uint32_t requiredShaderChannels = 0;
    float videoMemoryMB = 16.0f;
    // Pixel centres sit on texel corners: screen-space matrices shift by half a texel.
    bool needsHalfTexelOffset = false;
    // The device keeps projections as OpenGL takes them (clip depth -1 to 1): device projections
    // are the matrices as passed.
    bool usesOpenGLDepthRange = false;

    int32_t maxAnisoLevel = 1;
    int32_t maxTextureUnits = 8;
    int32_t maxTexCoords = 1;
    int32_t maxTexUnits = 1;
    int32_t maxTextureSize = 256;
    int32_t maxCubemapSize = 64;
    int32_t maxRenderTextureSize = 128;
    int32_t maxMRTs = 1;
    // Non-power-of-two textures: 0 none, 1 without mip maps (restricted), 2 full.
    int32_t npotSupport = 2;
    // Compressed textures need power-of-two sides below full support.
    bool compressedTexturesNeedPOT = false;

    bool hasNonES2Features = false;
    // sRGB textures are read linearised and sRGB targets written encoded: linear rendering needs it.
    bool hasSRGBReadWrite = false;
    bool hasMipLevelBias = false;
    bool hasRenderToTexture = false;
    bool hasRenderTargetStencil = false;
    bool hasTwoSidedStencil = false;
    bool supportsTextureFormat[kTextureFormatCount];
    bool supportsRenderTextureFormat[kRenderTextureFormatCount];
    bool supportsRandomWriteFormat[kRenderTextureFormatCount];
    // Per-format entries; -1 = none.
    int32_t formatTable[kCapsFormatTableSize];
    bool hasNativeQuads = false;
    bool hasAdvancedBlend = false;
    bool hasCoherentAdvancedBlend = false;
    bool useDynamicVBOForImmediate = true;
    bool immediateAlternateAttribs = false;
    bool supportsRenderPath2 = false;
    bool supportsRenderPath3 = false;
    // The shader-platform names whose compiled sub-programs this device runs (at most ten).
    std::vector<std::string> shaderPlatformNames;
    // Sub-programs compiled for hardware shadow-map comparison are dropped without it.
    bool hasNativeShadowMap = false;

    // OpenGL ES block.
    int32_t apiLevel = 0;
    bool hasES2Compatibility = false;
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;
    int32_t glMajorVersion = 0;
    int32_t glMinorVersion = 0;

    // Filled by the OpenGL ES detection; the Parts that read a flag give its meaning.
    int32_t glesMajorVersion = 0;
    bool forceClamped = false;
    int32_t defaultRenderTextureFormat = 0;
    bool hasNonFullscreenClear = false;
    bool hasRenderTargetResolve = false;
    bool isPowerVR = false, isMali = false, isAdreno = false, isTegra = false, isIntel = false, isAMD = false;
    bool isVivante = false, isNvidia = false;
    bool discardByInvalidate = false, discardByClear = false;
    bool formatsForVivante = false, buffersForMali = false;
    bool hasMipLevelRendering = false, hasStereoscopic = false;
    bool hasDebugOutput = false, hasDebugKHR = false, hasDebugARB = false, hasDebugLabel = false;
    bool hasNonLinearDepth = false, hasCoverageSample = false;
    bool hasComputeShader = false;
    int32_t maxShaderStorageBufferBindings = 0, maxAtomicCounterBufferBindings = 0;
    bool hasDrawIndirect = false, hasBaseVertex = false, hasMultiDrawIndirect = false, hasInstancing = false;
    // Point draws enable GL_PROGRAM_POINT_SIZE around themselves.
    bool usesProgramPointSize = false;
    // The dynamic VBO streams through mapped buffers; detection leaves it off.
    bool mappedDynamicVBO = false;
    bool hasDirectStateAccess = false, amdGL45Flag = false;
    int32_t bufferUploadTarget = 0;
    bool hasMultiSampleAutoResolve = false, hasMultiSample = false;
    int32_t maxAntiAliasing = 0;
    bool hasSRGBTextures = false, hasSRGBDecode = false, hasSRGBS3TC = false, hasSRGBPVRTC = false;
    bool hasMipMaxLevel = false, hasMipBaseLevel = false;
    bool hasTextureStorage = false, hasMultisampleTexture = false, hasSparseTextures = false;
    bool hasES2TextureStorage = false;
    int32_t textureSwizzleMode = 0; // 0 none, 1 BGRA upload formats only, 2 full swizzle
    bool isGLESLevelFamily = false, has3DTexture = false, hasHalfFloatFilter = false, hasFloatFilter = false;
    bool isDesktopGL2 = false, hasSeamlessCubemap = false, hasStencilTexturing = false, hasSamplerObjects = false;
    bool hasInternalFormatQuery = false, hasVertexTextures = false, hasAnisoFilter = false;
    bool hasRenderToCubemap = false, hasRenderTo3D = false, has3DTextureAndCompute = false;
    // The deferred paths (legacy lighting, shading) and depth made from their buffers (set by the
    // OpenGL ES 3 device); deferred shading in the default HDR format, whose light target must be
    // rendered and blended in it.
    bool hasPrePassRenderLoop = false, hasDeferredShading = false, hasDeferredDepth = false;
    bool hasDeferredHDR = false;
    bool hasNativeDepthTexture = false, hasPackedDepthStencil = false, hasDepthStencilTexture = false;
    bool hasStencil = false, hasInvalidateFramebuffer = false, hasBlitFramebuffer = false;
    bool hasReadDrawFramebuffer = false, hasBlitScaled = false, depthOnlyNeedsDrawBufferNone = false;
    bool hasDrawBuffers = false, hasDepth24 = false, isAboveES2 = false;
    int32_t npotRenderTextureSupport = 0;
    int32_t isES2Level = 0;
    bool isDesktopGL = false, hasImplementationColorRead = false, hasSRGBWriteControl = false;
    uint32_t framebufferAttachTarget = 0;
    bool hasClearDepthf = false, hasShadowComparison = false;
    bool hasMapBuffer = false, hasMapBufferRange = false, hasCopyBuffer = false, hasHalfVertexFormat = false;
    bool hasVertexArrayObject = false, hasIndirectParameters = false, hasQueryBuffer = false;
    bool hasClearBufferData = false, hasHighpFragmentFloat = false, isGLES = false, hasShaderTextureLOD = false;
    bool hasIntegerTextures = false, hasTextureArrays = false;
    bool uniformBufferWorkaround = false, bindBufferWorkaround = false, rebindProgramWorkaround = false;
    bool flushBeforeBlitWorkaround = false;
    // The first texture upload of a frame waits for the GPU (off on every driver detected here).
    bool finishBeforeUploadWorkaround = false;
    bool hasProgramBinary = false;
    std::string shaderPlatformKeywords;
    bool hasGeometryShader = false, hasTessellationShader = false;
    int32_t maxTransformFeedbackBuffers = 0;
    bool hasTransformFeedback = false;
    int32_t maxVertexUniformComponents = 0;
    bool hasBufferStorage = false, hasUniformBuffer = false;
    int32_t maxUniformBlockSize = 0, maxUniformBufferBindings = 0;
    bool useUniformBuffers = false;
    int32_t maxVertexAttribs = 0;
    bool hasSeparateBlend = false, hasBlendSubtract = false, hasBlendColor = false, hasBlendMinMax = false;
    bool hasPolygonMode = false, hasTimerQuery = false, hasDisjointTimerQuery = false, hasS3TCCompression = false;

    // Render textures (hasRenderToTexture, supportsRenderTextureFormat, hasRenderToCubemap,
    // hasRenderTo3D and npotRenderTextureSupport above also apply). Depth format 1 and shadow-map
    // format 3 render as depth textures.
    bool hasDepthRenderTexture = false;
    bool hasShadowMapRenderTexture = false;
    // Depth surfaces sampled as textures of their own, and the devices where that fails anyway.
    bool hasSampleableDepthSurface = false;
    bool lacksSampleableDepthSurface = false;
    bool hasMipMappedRenderTexture = false;
    bool noMipMappedCubeRenderTexture = false;
    bool noMipMappedVolumeRenderTexture = false;
    // Bit (1 << samples) set when the format renders with that many samples.
    uint32_t msaaColorSamplesLinear[kRenderTextureFormatCount] = {};
    uint32_t msaaColorSamplesSRGB[kRenderTextureFormatCount] = {};
    uint32_t msaaDepthSamples[3] = {};
    bool hasDepthTextureFilter = false;
    // The projection never needs flipping for render textures.
    bool projectionNeverInverted = false;
    // Clear already stays within the viewport (never on OpenGL ES).
    bool clearKeepsToViewport = false;
};

// Never null.
GraphicsCaps& GetGraphicsCaps();

// Whether rendering path 2 may be used: shader level 30, render to texture with a depth format,
// stencil in targets, two-sided stencil, and at least 450 MB of memory (0: unknown, not a reason
// to refuse).
bool SupportsRenderPath2(const GraphicsCaps& caps, int physicalMemoryMB);
// Runs once after the device exists: derives the rendering-path flags.
void AdjustCapsAfterDeviceCreation(GraphicsCaps& caps);

// The reason the current device's renderer cannot run on this hardware, or empty when it can.
std::string CheckGraphicsApiRequirement(const GraphicsCaps& caps);
