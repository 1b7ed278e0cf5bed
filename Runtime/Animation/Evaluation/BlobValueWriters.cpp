#include "Runtime/Animation/Evaluation/BlobValueWriters.h"

#include <cstring>

#include "Runtime/GraphicsDevice/BlobWriter.h"
#include "Runtime/Serialize/SwapEndianBytes.h"

namespace
{
bool WriteBlobWord(BlobWriter& writer, uint32_t word, size_t& position)
{
    if (writer.SwapsBytes()) SwapEndianBytes(word);
    position += sizeof(word);
    return writer.WriteBytes(&word, sizeof(word));
}

} // namespace

bool WriteFloatBlob(float value, BlobWriter& writer, size_t& position)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return PadBlobTo(writer, position, 4) && WriteBlobWord(writer, word, position);
}

bool PadBlobTo(BlobWriter& writer, size_t& position, size_t alignment)
{
    static const uint8_t kZeros[16] = {};
    const size_t padded = (position + alignment - 1) / alignment * alignment;
    const bool ok = padded == position || writer.WriteBytes(kZeros, padded - position);
    position = padded;
    return ok;
}

bool WriteFloat4Blob(const float4& value, BlobWriter& writer, size_t& position)
{
    return PadBlobTo(writer, position, 16) && WriteFloatBlob(value.x, writer, position) &&
           WriteFloatBlob(value.y, writer, position) && WriteFloatBlob(value.z, writer, position) &&
           WriteFloatBlob(value.w, writer, position);
}

bool WriteXformBlob(const xform& value, BlobWriter& writer, size_t& position)
{
    return WriteFloat4Blob(value.t, writer, position) && WriteFloat4Blob(value.q, writer, position) &&
           WriteFloat4Blob(value.s, writer, position);
}

bool WriteUInt32ArrayBlob(uint32_t count, const OffsetPtr<uint32_t>& elements, BlobWriter& writer,
                          size_t& position)
{
    const uint32_t* values = elements.Get();
    bool ok = true;
    for (uint32_t i = 0; ok && values != nullptr && i < count; ++i)
        ok = PadBlobTo(writer, position, 4) && WriteBlobWord(writer, values[i], position);
    return ok;
}
