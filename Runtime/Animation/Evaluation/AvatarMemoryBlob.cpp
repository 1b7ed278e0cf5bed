#include "Runtime/Animation/Evaluation/AvatarMemoryBlob.h"

#include <cstdint>

#include "Runtime/Animation/Evaluation/BlobValueWriters.h"
#include "Runtime/GraphicsDevice/BlobWriter.h"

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
    const bool ok = WriteXformBlob(memory.m_AvatarX, writer, position) &&
                    WriteXformBlob(memory.m_LeftFootX, writer, position) &&
                    WriteXformBlob(memory.m_RightFootX, writer, position) &&
                    WriteFloat4Blob(memory.m_Pivot, writer, position) &&
                    WriteFloatBlob(memory.m_PivotWeight, writer, position) &&
                    writer.WriteBytes(flags, sizeof(flags));
    return writer.EndBlock() && ok;
}
