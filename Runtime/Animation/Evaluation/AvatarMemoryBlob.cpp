#include "Runtime/Animation/Evaluation/AvatarMemoryBlob.h"

#include <cstdint>
#include <cstring>

#include "Runtime/GraphicsDevice/BlobWriter.h"
#include "Runtime/Serialize/SwapEndianBytes.h"

namespace
{
bool PadBlobTo(BlobWriter& writer, size_t& position, size_t alignment)
{
    static const uint8_t kZeros[16] = {};
    const size_t padded = (position + alignment - 1) / alignment * alignment;
    const bool ok = padded == position || writer.WriteBytes(kZeros, padded - position);
    position = padded;
    return ok;
}

bool WriteBlobWord(BlobWriter& writer, float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    if (writer.SwapsBytes()) SwapEndianBytes(word);
    return writer.WriteBytes(&word, sizeof(word));
}

// `position` is the field position inside the memory's block, where the alignments count from.
bool WriteFloat4At(const float4& value, BlobWriter& writer, size_t& position)
{
    const bool ok = PadBlobTo(writer, position, 16) && WriteBlobWord(writer, value.x) &&
                    WriteBlobWord(writer, value.y) && WriteBlobWord(writer, value.z) &&
                    WriteBlobWord(writer, value.w);
    position += sizeof(float4);
    return ok;
}

bool WriteXformAt(const xform& value, BlobWriter& writer, size_t& position)
{
    return WriteFloat4At(value.t, writer, position) && WriteFloat4At(value.q, writer, position) &&
           WriteFloat4At(value.s, writer, position);
}
} // namespace

size_t SizeAvatarMemoryBlob(const AvatarMemory&)
{
    // Three xforms and the pivot at 16 bytes, the weight at 4, the two flags a byte each; the
    // record ends at its own alignment.
    const size_t size = 3 * sizeof(xform) + sizeof(float4) + sizeof(float) + 2;
    return (size + alignof(AvatarMemory) - 1) / alignof(AvatarMemory) * alignof(AvatarMemory);
}

bool WriteAvatarMemoryBlob(const AvatarMemory& memory, BlobWriter& writer)
{
    if (!writer.BeginBlock(SizeAvatarMemoryBlob(memory), &memory, alignof(AvatarMemory))) return false;
    size_t position = 0;
    const uint8_t flags[2] = {uint8_t(memory.m_FirstEval), uint8_t(memory.m_SkeletonPoseOutputReady)};
    const bool ok = WriteXformAt(memory.m_AvatarX, writer, position) &&
                    WriteXformAt(memory.m_LeftFootX, writer, position) &&
                    WriteXformAt(memory.m_RightFootX, writer, position) &&
                    WriteFloat4At(memory.m_Pivot, writer, position) && PadBlobTo(writer, position, 4) &&
                    WriteBlobWord(writer, memory.m_PivotWeight) && writer.WriteBytes(flags, sizeof(flags));
    return writer.EndBlock() && ok;
}
