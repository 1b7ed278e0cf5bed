#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Evaluation/Float4.h"
#include "Runtime/Animation/Evaluation/OffsetPtr.h"

class BlobWriter;

// Values of the avatar records written field by field into the writer's open block, 32-bit words
// swapped when the writer swaps. `position` is the field's position inside the record's block,
// from which the alignments count; each advances it past what it wrote.

// One word at 4 bytes.
bool WriteFloatBlob(float value, BlobWriter& writer, size_t& position);
// Four words at 16 bytes.
bool WriteFloat4Blob(const float4& value, BlobWriter& writer, size_t& position);
// Translation, rotation and scale, each a float4 at 16 bytes.
bool WriteXformBlob(const xform& value, BlobWriter& writer, size_t& position);
// The elements of an index array, each at 4 bytes; nothing for an empty array.
bool WriteUInt32ArrayBlob(uint32_t count, const OffsetPtr<uint32_t>& elements, BlobWriter& writer,
                          size_t& position);
// Zeros up to the alignment.
bool PadBlobTo(BlobWriter& writer, size_t& position, size_t alignment);
