#include "Runtime/GraphicsDevice/Metal/SamplerCacheMetal.h"

#include <algorithm>

#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"

mtl::MTLSamplerStateRef SamplerCacheMetal::Get(const SamplerKeyMetal& key)
{
    const auto found = m_States.find(key);
    if (found != m_States.end()) return found->second;
    const std::shared_ptr<mtl::MTLSamplerDescriptor> descriptor = NewSamplerDescriptorMetal(key);
    const mtl::MTLDeviceRef& device = GetMetalDeviceState().device;
    if (descriptor == nullptr || device == nullptr) return nullptr;
    mtl::MTLSamplerStateRef state = device->newSamplerStateWithDescriptor(*descriptor);
    if (state != nullptr) m_States.emplace(key, state);
    return state;
}

std::shared_ptr<mtl::MTLSamplerDescriptor> NewSamplerDescriptorMetal(const SamplerKeyMetal& key)
{
    auto descriptor = NewMetalObject<mtl::MTLSamplerDescriptor>(kMetalSamplerDescriptor);
    if (descriptor == nullptr) return nullptr;
    const mtl::MTLSamplerMinMagFilter filter =
        key.filter == 0 ? mtl::MTLSamplerMinMagFilterNearest : mtl::MTLSamplerMinMagFilterLinear;
    descriptor->minFilter = descriptor->magFilter = filter;
    descriptor->mipFilter = key.filter >= 2 ? mtl::MTLSamplerMipFilterLinear : mtl::MTLSamplerMipFilterNearest;
    if (key.anisotropy != 0) descriptor->maxAnisotropy = std::min<uint32_t>(key.anisotropy, 16);
    const mtl::MTLSamplerAddressMode address =
        key.wrap == 0 ? mtl::MTLSamplerAddressModeRepeat : mtl::MTLSamplerAddressModeClampToEdge;
    descriptor->rAddressMode = descriptor->sAddressMode = descriptor->tAddressMode = address;
    descriptor->label = FormatString("Sampler_flt%i_wrap%i", int(key.filter), int(key.wrap));
    return descriptor;
}
