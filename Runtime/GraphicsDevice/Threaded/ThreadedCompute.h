#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/ComputeTypes.h"

// The handles the client gives out at once for compute objects the worker makes: the worker
// stores the real device's object into them. Allocated under label 24 "GfxThread"; read on the
// main thread only while it forwards (the worker has answered since it wrote them).
class ThreadedComputeProgram : public ComputeProgram
{
public:
    ComputeProgram* real = nullptr;
};

struct ThreadedComputeConstantBuffer
{
    uint32_t realID = 0;
    uint32_t size = 0;
};

// A call names at most this many constant buffers or resources of one kind.
enum
{
    kMaxThreadedComputeEntries = 16
};
