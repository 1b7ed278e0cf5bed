#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Kits/Metal/NSObject.h"

// How a texture is sampled: filters, address modes and anisotropy described, and the state a
// device makes from the description (MTLDevice::newSamplerStateWithDescriptor), which keeps a copy.
namespace mtl
{
enum MTLSamplerMinMagFilter : uint32_t
{
    MTLSamplerMinMagFilterNearest = 0,
    MTLSamplerMinMagFilterLinear = 1,
};

enum MTLSamplerMipFilter : uint32_t
{
    MTLSamplerMipFilterNotMipmapped = 0,
    MTLSamplerMipFilterNearest = 1,
    MTLSamplerMipFilterLinear = 2,
};

enum MTLSamplerAddressMode : uint32_t
{
    MTLSamplerAddressModeClampToEdge = 0,
    MTLSamplerAddressModeMirrorClampToEdge = 1,
    MTLSamplerAddressModeRepeat = 2,
    MTLSamplerAddressModeMirrorRepeat = 3,
    MTLSamplerAddressModeClampToZero = 4,
};

class MTLSamplerDescriptor : public NSObject
{
public:
    MTLSamplerMinMagFilter minFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMinMagFilter magFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMipFilter mipFilter = MTLSamplerMipFilterNotMipmapped;
    // 1 to 16.
    uint32_t maxAnisotropy = 1;
    MTLSamplerAddressMode sAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode tAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode rAddressMode = MTLSamplerAddressModeClampToEdge;
    std::string label;
};

class MTLSamplerState : public NSObject
{
public:
    explicit MTLSamplerState(const MTLSamplerDescriptor& descriptor) : m_Descriptor(descriptor) {}
    const MTLSamplerDescriptor& descriptor() const { return m_Descriptor; }
    const std::string& label() const { return m_Descriptor.label; }

private:
    MTLSamplerDescriptor m_Descriptor;
};
using MTLSamplerStateRef = std::shared_ptr<MTLSamplerState>;
} // namespace mtl
