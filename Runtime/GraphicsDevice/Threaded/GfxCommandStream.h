#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/GraphicsDevice/Threaded/GfxCommand.h"
#include "Runtime/Threads/StreamRingBuffer.h"

// How a command travels: its 32-bit ID, then its fields in order, each at the next free position
// and rounded up to 4 bytes, so that every position stays 4-byte aligned. The field kinds are the
// C++ types written: int32_t (also enumerations and counts), a 4-byte cell of bytes, float,
// pointers (a machine word, 8 bytes here), Matrix4x4f, RectT<int>, and byte runs of a given length.
// The reader makes the same computations from the same sizes, so the two agree on every wrap.
enum
{
    kGfxCommandFieldAlignment = 4,
    // The piece size of streamed data blocks.
    kGfxCommandStreamPieceSize = 4096,
};

constexpr size_t RoundUpToCommandField(size_t size)
{
    return (size + 3) & ~size_t(3);
}

inline bool WriteCommandBytes(StreamRingBuffer& stream, const void* data, size_t size)
{
    void* target = stream.GetWritePointer(RoundUpToCommandField(size), kGfxCommandFieldAlignment);
    if (target == nullptr)
        return false;
    if (size != 0)
        memcpy(target, data, size);
    return true;
}

// The bytes stay in the stream until the reader's next release.
inline const void* ReadCommandBytes(StreamRingBuffer& stream, size_t size)
{
    return stream.GetReadPointer(RoundUpToCommandField(size), kGfxCommandFieldAlignment);
}

template <class T>
bool WriteCommandField(StreamRingBuffer& stream, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "command fields are copied byte for byte");
    return WriteCommandBytes(stream, &value, sizeof(T));
}

template <class T>
bool ReadCommandField(StreamRingBuffer& stream, T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "command fields are copied byte for byte");
    const void* source = ReadCommandBytes(stream, sizeof(T));
    if (source == nullptr)
        return false;
    memcpy(&value, source, sizeof(T));
    return true;
}

// False at the first field that cannot be read.
template <class... Fields> bool ReadCommandFields(StreamRingBuffer& stream, Fields&... fields)
{
    return (ReadCommandField(stream, fields) && ...);
}

inline bool WriteCommand(StreamRingBuffer& stream, GfxCommand command)
{
    return WriteCommandField(stream, int32_t(command));
}

// A data block after a command's fixed fields, in the form the reader re-derives
// (GfxDeviceWorker::ReadDataBlock):
// - by pointer (the operation's by-pointer flag): only the address travels; the caller keeps the
//   bytes unchanged until the worker has used them;
// - streamed, when it is larger than half the stream and no display list is being recorded: in
//   4096-byte pieces, so a block larger than the ring passes through it;
// - inline otherwise, after a submit of what precedes: a reader that has caught up then releases
//   everything before the block, which guarantees the block its room.
// Every form ends with a submit.
void WriteDataBlock(StreamRingBuffer& stream, const void* data, size_t size, bool byPointer, bool recording);
