// A controller state blob as a restore receives it: the read in place checks every link first, and
// what it accepts is walked whole (every machine, weight and value read), so an accepted blob never
// leads a reader outside its bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Animation/Evaluation/ControllerStateBlob.h"
#include "Runtime/Core/dynamic_array.h"

namespace
{
volatile float g_BlobSink;

void WalkAcceptedBlob(const ControllerMemory& memory)
{
    float sum = 0.0f;
    for (uint32_t u = 0; u < memory.m_StateMachineCount; ++u)
    {
        const StateMachineMemory& machine = *memory.m_StateMachineMemory[u];
        sum += float(machine.m_CurrentStateIndex) + machine.m_TransitionTime +
               (machine.m_InTransition ? 1.0f : 0.0f);
        for (uint32_t k = 0; k < machine.m_MotionSetCount; ++k)
            sum += machine.m_MotionSetAutoWeightArray[k];
    }
    for (uint32_t l = 0; l < memory.m_LayerCount; ++l)
        sum += memory.m_LayerWeights[l];
    if (const ValueArray* values = memory.m_Values.Get())
    {
        for (uint32_t i = 0; i < values->m_BoolCount; ++i)
            sum += values->m_BoolValues[i] ? 1.0f : 0.0f;
        for (uint32_t i = 0; i < values->m_IntCount; ++i)
            sum += float(values->m_IntValues[i]);
        for (uint32_t i = 0; i < values->m_FloatCount; ++i)
            sum += values->m_FloatValues[i];
        for (uint32_t i = 0; i < values->m_PositionCount; ++i)
            sum += values->m_PositionValues[i].x;
        for (uint32_t i = 0; i < values->m_QuaternionCount; ++i)
            sum += values->m_QuaternionValues[i].w;
        for (uint32_t i = 0; i < values->m_ScaleCount; ++i)
            sum += values->m_ScaleValues[i].z;
    }
    g_BlobSink = sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A blob is kept 16-byte aligned wherever it is copied to.
    dynamic_array<float4> storage(kMemTempAlloc);
    storage.resize_initialized(size / sizeof(float4) + 1, float4{});
    if (size > 0) std::memcpy(storage.data(), data, size);
    if (const ControllerMemory* memory = ReadControllerStateBlob(storage.data(), size)) WalkAcceptedBlob(*memory);
    return 0;
}
