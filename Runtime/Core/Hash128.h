#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// A 128-bit hash value; all zero when constructed.
struct Hash128
{
    union
    {
        uint8_t bytes[16];
        uint32_t u32[4];
        uint64_t u64[2];
    } hashData;

    Hash128() { std::memset(&hashData, 0, sizeof(hashData)); }
    Hash128(uint64_t first, uint64_t second)
    {
        hashData.u64[0] = first;
        hashData.u64[1] = second;
    }

    bool IsValid() const { return hashData.u64[0] != 0 || hashData.u64[1] != 0; }
    bool operator==(const Hash128& o) const { return std::memcmp(&hashData, &o.hashData, 16) == 0; }
    bool operator!=(const Hash128& o) const { return !(*this == o); }
    bool operator<(const Hash128& o) const { return std::memcmp(&hashData, &o.hashData, 16) < 0; }

    static const char* GetTypeString() { return "Hash128"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                               "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(hashData.bytes[i], kNames[i]);
    }
};

static_assert(sizeof(Hash128) == 16, "Hash128 is stored as 16 bytes");

// 32 lower-case hexadecimal digits, two per byte in memory order.
std::string Hash128ToHexString(const Hash128& hash);

// Feeds length bytes into a running hash with SpookyHash version 2 (the hash halves are the seeds).
void SpookyHashAppend(const void* data, size_t length, Hash128& hash);

template <class T>
void HashValue(const T& value, Hash128& hash)
{
    SpookyHashAppend(&value, sizeof(T), hash);
}
