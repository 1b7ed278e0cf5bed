#pragma once
#include <cstdint>
#include <string>

// What the graphics hardware and driver can do. One process-wide record with conservative
// defaults from static initialisation on; the device fills it while it initialises and everyone
// else only reads it. The device code adds the fields it detects as it arrives; the ones here are
// those the engine core, start-up and the hardware report read.
struct GraphicsCaps
{
    std::string rendererString;
    std::string vendorString;
    std::string driverVersionString;
    std::string versionString;
    std::string driverString;
    int32_t hardwareVendorNumber = 0;
    int32_t hardwareDeviceNumber = 0;
    int32_t shaderCapsLevel = 20;
    int32_t vertexChannelFormatMask = 4;
    float videoMemoryMB = 16.0f;

    int32_t maxAnisoLevel = 1;
    int32_t maxTextureUnits = 8;
    int32_t maxTexCoords = 1;
    int32_t maxTexUnits = 1;
    int32_t maxTextureSize = 256;
    int32_t maxCubemapSize = 64;
    int32_t maxRenderTextureSize = 128;
    int32_t maxMRTs = 1;
    // One byte per texture format code (0-61): non-zero when the device samples that format.
    uint8_t supportsTextureFormat[62] = {};

    bool hasNonES2Features = false;
    // sRGB textures are read linearised and sRGB targets written encoded: linear rendering needs it.
    bool hasSRGBReadWrite = false;
    bool hasMipLevelBias = false;
    bool hasRenderToTexture = false;
    bool hasRenderTargetStencil = false;
    bool hasTwoSidedStencil = false;
    bool hasNativeQuads = false;
    bool hasAdvancedBlend = false;
    bool hasCoherentAdvancedBlend = false;
    bool useDynamicVBOForImmediate = true;
    bool immediateAlternateAttribs = false;
    bool supportsRenderPath2 = false;
    bool supportsRenderPath3 = false;

    // OpenGL ES block.
    int32_t apiLevel = 0;
    bool hasES2Compatibility = false;
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;
    int32_t glMajorVersion = 0;
    int32_t glMinorVersion = 0;
};

// Never null.
GraphicsCaps& GetGraphicsCaps();

// The reason the current device's renderer cannot run on this hardware, or empty when it can.
std::string CheckGraphicsApiRequirement(const GraphicsCaps& caps);
