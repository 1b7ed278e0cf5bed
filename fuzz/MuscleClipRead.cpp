// A clip's runtime data as a loader receives it, in both byte orders: what the read accepts is
// walked whole (every key stream sampled, every dense sample, constant and human curve index
// read), so an accepted clip never leads a sampler outside its arrays.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Clips/MuscleClipTransfer.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "fuzz/MuscleClipWalk.h"

namespace
{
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
        WalkAcceptedMuscleClip(*constant);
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
