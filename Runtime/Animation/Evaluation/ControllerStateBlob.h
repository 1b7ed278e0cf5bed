#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Evaluation/ControllerConstant.h"

class BlobWriter;

// A controller memory written as one relocatable block: the records keep their in-memory layout
// and link their parts by OffsetPtr, laid out depth first in field order, so the block is the
// memory wherever it is copied to (16-byte aligned) and is freed as one allocation.

// A writer target whose offsets are as wide as an in-memory OffsetPtr: blobs of this build are
// read in place.
inline constexpr int kControllerStateBlobPlatform = 24;

// Each appends one record's block to the writer, then the parts it points to, depth first; the
// memory is written whole by WriteControllerStateBlob.
bool WriteControllerMemoryBlob(const ControllerMemory& memory, BlobWriter& writer);
bool WriteStateMachineMemoryBlob(const StateMachineMemory& memory, BlobWriter& writer);
bool WriteValueArrayBlob(const ValueArray& values, BlobWriter& writer);

// Size walks: the size of one record, its pointed-to parts not counted.
size_t SizeControllerMemoryBlob(const ControllerMemory& memory);
size_t SizeStateMachineMemoryBlob(const StateMachineMemory& memory);
size_t SizeValueArrayBlob(const ValueArray& values);

// Writes the memory into an empty writer made for kControllerStateBlobPlatform, the root at offset
// 0. False, with a logged error, for any other writer.
bool WriteControllerStateBlob(const ControllerMemory& memory, BlobWriter& writer);

// The memory's blob in one block from the allocator (16-byte aligned), or null; `size` is its
// length.
ControllerMemory* CreateControllerStateBlob(const ControllerMemory& memory,
                                            pravik::memory::Allocator& allocator, size_t& size);

// The memory a blob holds, read in place after every count and link was checked to stay inside
// its `size` bytes; null, with a logged error, for a damaged blob.
ControllerMemory* ReadControllerStateBlob(void* blob, size_t size);
