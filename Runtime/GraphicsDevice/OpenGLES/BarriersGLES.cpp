#include "Runtime/GraphicsDevice/OpenGLES/BarriersGLES.h"

#include "Runtime/GraphicsDevice/OpenGLES/ApiGLES.h"

uint32_t GetBarrierBitGLES(int kind)
{
    static const uint32_t kBits[kBarrierKindCount] = {0x1,   0x2,   0x4,   0x8,    0x20,   0x40,  0x80,
                                                      0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000};
    return kind >= 0 && kind < kBarrierKindCount ? kBits[kind] : 0;
}

bool BarrierNeededGLES(const BarrierStateGLES& state, uint64_t stamp, int kind)
{
    return state.lastBarrier[kind] < stamp;
}

void MakeBarrierPendingGLES(BarrierStateGLES& state, uint64_t stamp, int kind)
{
    if (BarrierNeededGLES(state, stamp, kind)) state.pending |= GetBarrierBitGLES(kind);
}

void IssueImmediateBarrierGLES(GLApiGLES& api, BarrierStateGLES& state, uint64_t stamp, int kind)
{
    if (!BarrierNeededGLES(state, stamp, kind)) return;
    const uint32_t bit = GetBarrierBitGLES(kind);
    api.glMemoryBarrier(bit);
    state.lastBarrier[kind] = state.counter++;
    state.pending &= ~bit;
}

void FlushPendingBarriersGLES(GLApiGLES& api, BarrierStateGLES& state)
{
    // Even with nothing to issue the flush closes the epoch: writes stamped for the work that follows
    // it must compare above every barrier issued before it, and a dispatch's filter must not leak
    // into the next draw.
    const uint32_t issued = state.pending & state.filter;
    if (issued != 0) api.glMemoryBarrier(issued);
    for (int kind = 0; kind < kBarrierKindCount; ++kind)
        if ((issued & GetBarrierBitGLES(kind)) != 0) state.lastBarrier[kind] = state.counter;
    state.pending &= ~issued;
    ++state.counter;
    state.filter = kBarrierFilterDefault;
}
