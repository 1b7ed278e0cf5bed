#pragma once
#include <cstdint>
#include <cstring>

namespace gikit
{
// A 128-bit identifier of a system, probe set, light or environment: four 32-bit words, stored
// little-endian in the kit's files.
struct GeoGuid
{
    uint32_t A = 0, B = 0, C = 0, D = 0;

    bool IsZero() const { return (A | B | C | D) == 0; }
    static GeoGuid FromBytes(const uint8_t bytes[16])
    {
        GeoGuid guid;
        std::memcpy(&guid, bytes, 16);
        return guid;
    }
    GeoGuid operator&(const GeoGuid& other) const
    {
        return {A & other.A, B & other.B, C & other.C, D & other.D};
    }
    friend bool operator==(const GeoGuid& a, const GeoGuid& b)
    {
        return a.A == b.A && a.B == b.B && a.C == b.C && a.D == b.D;
    }
    friend bool operator!=(const GeoGuid& a, const GeoGuid& b) { return !(a == b); }
};
static_assert(sizeof(GeoGuid) == 16, "a guid is its 16 stored bytes");

// Objects the host or the kit hands over and that free themselves.
class IGeoReleasable
{
public:
    virtual void Release() = 0;
    virtual ~IGeoReleasable() = default;
};

class NonCopyable
{
public:
    NonCopyable() = default;
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};
} // namespace gikit
