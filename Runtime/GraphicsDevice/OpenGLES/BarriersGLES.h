#pragma once
#include <cstdint>

class GLApiGLES;

// Memory-barrier kinds, in the order of their GL bits.
enum BarrierKindGLES
{
    kBarrierVertexAttribArray = 0,
    kBarrierElementArray,
    kBarrierUniform,
    kBarrierTextureFetch,
    kBarrierShaderImageAccess,
    kBarrierCommand,
    kBarrierPixelBuffer,
    kBarrierTextureUpdate,
    kBarrierBufferUpdate,
    kBarrierFramebuffer,
    kBarrierTransformFeedback,
    kBarrierAtomicCounter,
    kBarrierShaderStorage,
    kBarrierKindCount
};

enum : uint32_t
{
    kBarrierFilterDefault = 0x3C2F,
    kBarrierFilterDispatch = 0x382C,
    kBarrierFilterIndirectDraw = 0x3C6F,
};

// When GPU writes must be made visible: resources carry the counter value of their last write, and
// a barrier of a kind is due when its last issue is older than that write.
struct BarrierStateGLES
{
    uint64_t counter = 1;
    uint64_t lastBarrier[kBarrierKindCount] = {};
    uint32_t pending = 0;
    uint32_t filter = kBarrierFilterDefault;
};

uint32_t GetBarrierBitGLES(int kind);
bool BarrierNeededGLES(const BarrierStateGLES& state, uint64_t stamp, int kind);
// Adds the kind's bit to the pending bits when the resource needs it.
void MakeBarrierPendingGLES(BarrierStateGLES& state, uint64_t stamp, int kind);
void IssueImmediateBarrierGLES(GLApiGLES& api, BarrierStateGLES& state, uint64_t stamp, int kind);
// Issues the pending bits the filter lets through (no GL call when none), advances the counter and
// restores the default filter.
void FlushPendingBarriersGLES(GLApiGLES& api, BarrierStateGLES& state);
