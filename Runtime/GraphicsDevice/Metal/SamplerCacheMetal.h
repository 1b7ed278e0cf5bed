#pragma once
#include <cstring>
#include <map>

#include "Kits/Metal/Metal.h"
#include "Runtime/GraphicsDevice/Metal/TextureEntryPool.h"

// Sampler states by their key, each made once and kept until the device goes.
class SamplerCacheMetal
{
public:
    // Nil when Metal makes none (no device, no descriptor class); nothing is kept then.
    mtl::MTLSamplerStateRef Get(const SamplerKeyMetal& key);
    size_t GetCount() const { return m_States.size(); }

private:
    struct ByteOrder
    {
        bool operator()(const SamplerKeyMetal& a, const SamplerKeyMetal& b) const
        {
            return std::memcmp(&a, &b, sizeof a) < 0;
        }
    };
    std::map<SamplerKeyMetal, mtl::MTLSamplerStateRef, ByteOrder> m_States;
};

// The description of a key: filter 0 nearest, 1 linear, 2 linear with linear mips; wrap 0 repeat,
// others clamp to the edge; an anisotropy above 0 up to 16. Nil without the descriptor class.
std::shared_ptr<mtl::MTLSamplerDescriptor> NewSamplerDescriptorMetal(const SamplerKeyMetal& key);
