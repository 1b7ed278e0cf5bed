#include "Runtime/WebRequest/HardwareReportForm.h"

#include <cstring>

#include "Kits/Crypto/Digest.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
bool IsFormReserved(unsigned char byte)
{
    return byte < 0x20 || byte > 0x7E || std::strchr("@&;:<>=?\"'/\\!#%+", byte) != nullptr;
}

int Bit(bool set, int index)
{
    return set ? 1 << index : 0;
}

// Render-texture format numbers the report asks about.
enum
{
    kReportRTDepth = 1,
    kReportRTHalf = 2,
    kReportRTShadowMap = 3,
    kReportRT1010102 = 8,
    kReportRTFloat = 11,
    kReportRTTwoChannelHalf = 13,
    kReportRTTwoChannelFloat = 14,
};

void AppendEscaped(std::string& body, const char* key, const std::string& value)
{
    body += key;
    body += EscapeFormValue(value);
}

void AppendDecimal(std::string& body, const char* key, int value)
{
    body += key;
    body += std::to_string(value);
}

void AppendAsIs(std::string& body, const char* key, const std::string& value)
{
    body += key;
    body += value;
}
} // namespace

std::string EscapeFormValue(const std::string& text)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == ' ')
            escaped += '+';
        else if (IsFormReserved(byte))
        {
            escaped += '%';
            escaped += kDigits[byte >> 4];
            escaped += kDigits[byte & 15];
        }
        else
            escaped += c;
    }
    return escaped;
}

std::string ShortenGraphicsVersion(const std::string& version, const std::string& driver)
{
    if (driver.empty()) return version;
    const size_t at = version.find(driver);
    if (at == std::string::npos || at < 2) return version;
    return version.substr(0, at - 1) + version.substr(at + driver.size());
}

int GraphicsTextureBits(const GraphicsCaps& caps)
{
    const bool* has = caps.supportsTextureFormat;
    return 1 | Bit(has[kTexFormatDXT5], 1) | Bit(has[kTexFormatPVRTC_RGBA4], 2) | Bit(has[kTexFormatETC_RGB4], 3) |
           Bit(has[kTexFormatATC_RGBA8], 4) | Bit(has[kTexFormatETC2_RGBA8], 5) | Bit(has[kTexFormatASTC_RGBA_4x4], 6) |
           Bit(has[kTexFormatRGBAFloat], 7) | Bit(has[kTexFormatRGBAHalf], 8) | Bit(has[kTexFormatRFloat], 9);
}

int GraphicsRenderTargetBits(const GraphicsCaps& caps)
{
    const bool* has = caps.supportsRenderTextureFormat;
    return 1 | Bit(has[kReportRTDepth], 1) | Bit(has[kReportRTShadowMap], 2) | Bit(has[kReportRTHalf], 3) |
           Bit(has[kReportRTFloat], 4) | Bit(has[kReportRT1010102], 5) | Bit(has[kReportRTTwoChannelFloat], 6) |
           Bit(has[kReportRTTwoChannelHalf], 7);
}

int GraphicsFeatureBits(const GraphicsCaps& caps, bool metalDevice)
{
    return 1 | Bit(caps.npotSupport == 2, 1) | Bit(caps.hasComputeShader, 2) | Bit(caps.hasInstancing, 3) | 1 << 4 |
           Bit(caps.hasShadowComparison, 5) | Bit(caps.hasSparseTextures, 6) | Bit(caps.hasHalfVertexFormat, 7) |
           Bit(metalDevice, 9) | 1 << 10 | 1 << 11 | Bit(caps.hasTimerQuery, 12) | Bit(caps.has3DTexture, 13);
}

int BuildFeatureBits(const GraphicsCaps& caps)
{
    // Bits 0, 1 and 3 tell nothing on this player and stay clear.
    return 1 << 6 | 1 << 11 | Bit(caps.hasDepthRenderTexture, 24) | Bit(caps.hasShadowMapRenderTexture, 25) | 1 << 30;
}

std::string ComputeHardwareReportHash(const HardwareReportFacts& facts, const std::string& sharedText)
{
    const std::string text = sharedText + facts.deviceUniqueIdentifier + facts.operatingSystem + facts.processorType +
                             facts.rendererName + facts.vendorName +
                             ShortenGraphicsVersion(facts.graphicsVersion, facts.graphicsDriver);
    uint8_t digest[crypto::kMD5Length];
    if (!crypto::MD5(text.data(), text.size(), digest)) return std::string();
    return crypto::ToHex(digest, sizeof digest);
}

std::string BuildHardwareReportBody(const HardwareReportFacts& facts, const std::string& hash)
{
    std::string body;
    AppendEscaped(body, "os=", facts.operatingSystem);
    AppendEscaped(body, "&cpu=", facts.processorType);
    AppendEscaped(body, "&gfxname=", facts.rendererName);
    AppendEscaped(body, "&gfxvendor=", facts.vendorName);
    AppendEscaped(body, "&gfxversion=", ShortenGraphicsVersion(facts.graphicsVersion, facts.graphicsDriver));
    AppendEscaped(body, "&gfxdriver=", facts.graphicsDriver);
    AppendDecimal(body, "&gfxshader=", facts.shaderLevel);
    if (facts.hasGraphicsDevice) AppendDecimal(body, "&gfxapi=", facts.rendererCode);
    AppendDecimal(body, "&gfxtex=", facts.textureBits);
    AppendDecimal(body, "&gfxrt=", facts.renderTargetBits);
    AppendDecimal(body, "&gfxflags=", facts.featureBits);
    AppendDecimal(body, "&cpucount=", facts.processorCount);
    AppendDecimal(body, "&cpufreq=", facts.processorFrequency);
    AppendDecimal(body, "&ram=", facts.memoryMB);
    AppendDecimal(body, "&vram=", facts.graphicsMemoryMB);
    AppendEscaped(body, "&screen=", std::to_string(facts.screenWidth) + " x " + std::to_string(facts.screenHeight));
    AppendDecimal(body, "&dpi=", facts.dpi);
    AppendDecimal(body, "&platform=", facts.platform);
    AppendDecimal(body, "&flags=", facts.flags);
    AppendAsIs(body, "&hash=", hash);
    AppendEscaped(body, "&appId=", facts.bundleIdentifier);
    AppendAsIs(body, "&uuid=", facts.deviceUniqueIdentifier);
    AppendAsIs(body, "&model=", facts.deviceModel);
    AppendAsIs(body, "&tovra=", facts.engineVersion);
    AppendAsIs(body, "&build=", facts.buildVersion);
    if (!facts.cloudProjectId.empty()) AppendAsIs(body, "&projectId=", facts.cloudProjectId);
    return body;
}

std::string BuildUpdateReportBody(const HardwareReportFacts& facts, const std::string& advertisingIdentifier,
                                  bool advertisingTrackingEnabled)
{
    std::string body;
    if (!facts.cloudProjectId.empty()) AppendAsIs(body, "&projectId=", facts.cloudProjectId);
    if (!advertisingIdentifier.empty())
    {
        AppendAsIs(body, "&adId=", advertisingIdentifier);
        AppendDecimal(body, "&limitAdTracking=", advertisingTrackingEnabled ? 0 : 1);
    }
    AppendAsIs(body, "&lang=", facts.languageCode);
    AppendAsIs(body, "&tovra=", facts.engineVersion);
    AppendAsIs(body, "&os=", facts.operatingSystem);
    AppendEscaped(body, "&appId=", facts.bundleIdentifier);
    AppendAsIs(body, "&uuid=", facts.deviceUniqueIdentifier);
    AppendDecimal(body, "&platform=", facts.platform);
    return body;
}
