// A clip's runtime data as a loader receives it, in both byte orders: what the read accepts is
// walked whole (every key stream sampled, every dense sample, constant and human curve index
// read), so an accepted clip never leads a sampler outside its arrays.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Clips/MuscleClipTransfer.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"

namespace
{
void CheckMuscleClip(bool condition)
{
    if (!condition) __builtin_trap();
}

void WalkAcceptedClip(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    const uint32_t curveCount = clip != nullptr ? GetClipCurveCount(*clip) : 0;
    for (int32_t index : constant.m_IndexArray)
        CheckMuscleClip(index >= -1 && index < int64_t(curveCount));
    if (clip == nullptr)
        return;
    pravik::memory::PravikAllocator allocator;
    StreamedClipMemory memory;
    InitStreamedClipMemory(clip->m_StreamedClip, memory, allocator);
    std::vector<float> values(clip->m_StreamedClip.m_CurveCount);
    for (float t : {0.0f, 0.5f, 100.0f})
        StreamedClipSampleAll(clip->m_StreamedClip, memory, t, values.data());
    ReleaseStreamedClipMemory(memory, allocator);
    volatile float sum = 0;
    for (uint32_t i = 0; i < clip->m_DenseClip.m_SampleArraySize; ++i)
        sum = sum + clip->m_DenseClip.m_SampleArray[i];
    for (uint32_t i = 0; i < clip->m_ConstantClip.m_DataSize; ++i)
        sum = sum + clip->m_ConstantClip.m_Data[i];
}

template <class Transfer>
void ReadMuscleClip(const dynamic_array<UInt8>& bytes)
{
    pravik::memory::ChainedAllocator arena;
    uint32_t size = 0;
    ClipMuscleConstant* constant = nullptr;
    MemoryCacheReader reader(bytes);
    Transfer transfer(0);
    transfer.SetupRead(reader, 0, bytes.size());
    const char* error = TransferMuscleClip(transfer, arena, size, constant);
    CheckMuscleClip(constant != nullptr);
    if (error == nullptr)
        WalkAcceptedClip(*constant);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    ReadMuscleClip<BinaryReadTransfer>(bytes);
    ReadMuscleClip<SwappedBinaryReadTransfer>(bytes);
    return 0;
}
