#pragma once
#include <cstdint>

// A modification time as the local file system reports it.
struct FileDateTime
{
    uint16_t highSeconds = 0;
    uint16_t fraction = 0;
    uint32_t lowSeconds = 0;

    FileDateTime() = default;
    // From POSIX seconds; times before 1970 carry 0xFFFF in the high word.
    explicit FileDateTime(int32_t posixSeconds)
        : highSeconds(posixSeconds < 0 ? 0xFFFF : 0), fraction(0), lowSeconds(uint32_t(posixSeconds))
    {
    }

    bool operator==(const FileDateTime& other) const
    {
        return highSeconds == other.highSeconds && fraction == other.fraction && lowSeconds == other.lowSeconds;
    }
};
