#pragma once
#include <cstddef>

#include "Runtime/Animation/Evaluation/AvatarRecords.h"

class BlobWriter;

// The avatar memory as a blob record for recording and playback: its fields in order, each at its
// alignment, 32-bit words swapped when the writer swaps.
bool WriteAvatarMemoryBlob(const AvatarMemory& memory, BlobWriter& writer);
size_t SizeAvatarMemoryBlob(const AvatarMemory& memory);
