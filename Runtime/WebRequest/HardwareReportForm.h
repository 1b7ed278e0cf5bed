#pragma once
#include <cstdint>
#include <string>

struct GraphicsCaps;

// The form-encoded bodies of the hardware and usage reports, built from plain facts so that their
// exact bytes do not depend on the machine that builds them.

// What the two reports say about the device, the graphics and the application, unescaped.
struct HardwareReportFacts
{
    std::string operatingSystem;
    std::string processorType;
    std::string rendererName;
    std::string vendorName;
    std::string graphicsVersion; // whole, as the device reports it
    std::string graphicsDriver;
    int shaderLevel = 0;
    bool hasGraphicsDevice = false;
    int rendererCode = 0;
    int textureBits = 1;
    int renderTargetBits = 1;
    int featureBits = 0;
    int processorCount = 0;
    int processorFrequency = 0;
    int memoryMB = 0;
    int graphicsMemoryMB = 0;
    unsigned screenWidth = 0;
    unsigned screenHeight = 0;
    int dpi = 0;
    int platform = 0;
    int flags = 0;
    std::string bundleIdentifier;
    std::string deviceUniqueIdentifier;
    std::string deviceModel;
    std::string engineVersion;
    std::string buildVersion;
    std::string cloudProjectId;
    std::string languageCode;
};

// A space becomes "+"; control bytes, bytes above 0x7E and the form's reserved characters become
// "%" and two lowercase hexadecimal digits; every other byte is kept.
std::string EscapeFormValue(const std::string& text);

// The version text without the driver text and the one character before it, when the driver
// appears in it at index 2 or later; otherwise the version whole.
std::string ShortenGraphicsVersion(const std::string& version, const std::string& driver);

// The capability bit fields of the hardware report ("&gfxtex=", "&gfxrt=", "&gfxflags=") and the
// graphics part of "&flags=".
int GraphicsTextureBits(const GraphicsCaps& caps);
int GraphicsRenderTargetBits(const GraphicsCaps& caps);
int GraphicsFeatureBits(const GraphicsCaps& caps, bool metalDevice);
int BuildFeatureBits(const GraphicsCaps& caps);

// MD5 of the shared text and the identifying facts, as 32 lowercase hexadecimal digits.
std::string ComputeHardwareReportHash(const HardwareReportFacts& facts, const std::string& sharedText);

std::string BuildHardwareReportBody(const HardwareReportFacts& facts, const std::string& hash);
// The advertising fields appear only with an identifier.
std::string BuildUpdateReportBody(const HardwareReportFacts& facts, const std::string& advertisingIdentifier,
                                  bool advertisingTrackingEnabled);
