#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <type_traits>

#include "Kits/Metal/Metal.h"
#include "Runtime/GraphicsDevice/GfxStateDescriptions.h"

// Engine render-state values as Metal's: compare functions (0 and 8 Always, 1 Never, 2 Less, ... 7
// GreaterEqual), stencil operations (0 to 7 the same numbers, 8 Keep), cull modes (0 None, 1
// Front, 2 Back). Values outside the engine's give Always, Keep and None.
mtl::MTLCompareFunction MetalCompareFunction(uint8_t function);
mtl::MTLStencilOperation MetalStencilOperation(uint8_t operation);
mtl::MTLCullMode MetalCullMode(int cullMode);
// Front faces wind counter-clockwise while culling and the three flips leave them as they are.
mtl::MTLWinding MetalFrontFaceWinding(int cullMode, bool cullingInverted, bool transformFlipsWinding,
                                      bool invertProjection);

// What a depth-stencil state is made of. Zero-filled before it is built, compared as raw bytes.
struct DepthStencilKeyMetal
{
    const DeviceDepthState* depth;
    const DeviceStencilState* stencil;
    uint8_t invertProjection;
    uint8_t targetHasDepth;
    uint8_t targetHasStencil;
    uint8_t zero[5];
};
static_assert(std::is_trivially_copyable_v<DepthStencilKeyMetal> && sizeof(DepthStencilKeyMetal) == 24,
              "the key is compared as raw bytes");

// One Metal depth-stencil state per key, each labelled "DepthState_#N" with the number of states
// made before it. Before system 8.1 the stencil faces are exchanged while the projection is
// inverted; a key without a depth state gets no depth writes and no depth test (Metal's default).
class DepthStencilCacheMetal
{
public:
    mtl::MTLDepthStencilStateRef Get(const DepthStencilKeyMetal& key, bool systemAtLeast81);
    size_t GetCount() const { return m_States.size(); }
    void Clear() { m_States.clear(); }

private:
    struct KeyLess
    {
        bool operator()(const DepthStencilKeyMetal& a, const DepthStencilKeyMetal& b) const
        {
            return std::memcmp(&a, &b, sizeof a) < 0;
        }
    };
    std::map<DepthStencilKeyMetal, mtl::MTLDepthStencilStateRef, KeyLess> m_States;
};
