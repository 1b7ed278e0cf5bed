#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"

// The common-string buffer: built-in type and field names, NUL-terminated one after the other,
// followed by one extra NUL, the empty string. Type trees of serialized files address these names
// by byte offset, so order and spelling are part of the file format and never change.
enum
{
    kCommonStringCount = 99,          // named strings, the final empty string not counted
    kCommonStringEmptyOffset = 1052,  // bytes of the named strings; the empty string starts here
    kCommonStringBufferSize = 1053,   // the whole buffer
};

extern const char kCommonStringBuffer[kCommonStringBufferSize];

inline bool IsCommonStringPointer(const char* text)
{
    return text >= kCommonStringBuffer && text < kCommonStringBuffer + kCommonStringBufferSize;
}

inline const char* GetEmptyCommonString()
{
    return kCommonStringBuffer + kCommonStringEmptyOffset;
}

// 32-bit ELF hash over the bytes taken as signed chars.
uint32_t CommonStringHash(const char* text);

// Hash table over every string of the buffer, the empty string included.
class CommonStringTable
{
public:
    enum { kBucketCount = 19 };

    struct Entry
    {
        uint32_t hash;
        const char* text;
    };

    CommonStringTable();

    // Fills the buckets from the buffer and shrinks each to fit.
    void Build();
    // The buffer's copy of the text, or null. A pointer already inside the buffer is returned as it is.
    const char* Find(const char* text) const;

    const dynamic_array<Entry>& GetBucket(int index) const { return m_Buckets[index]; }

private:
    dynamic_array<Entry> m_Buckets[kBucketCount];
};

// The table exists between the start-up and the clean-up pass of the init/clean-up table.
CommonStringTable* GetCommonStringTable();
