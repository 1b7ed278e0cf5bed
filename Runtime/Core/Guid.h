#pragma once
#include <cstdint>
#include <string>

// A 128-bit identifier as four 32-bit words.
struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }
    bool operator==(const GUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] &&
               data[3] == other.data[3];
    }
    bool operator!=(const GUID& other) const { return !(*this == other); }

    // Stored as a structure "GUID" of four "unsigned int" fields, "data[0]" to "data[3]".
    static const char* GetTypeString() { return "GUID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
};

// Word by word from data[0], each as an unsigned number.
inline bool operator<(const GUID& a, const GUID& b)
{
    for (int i = 0; i < 4; ++i)
        if (a.data[i] != b.data[i])
            return a.data[i] < b.data[i];
    return false;
}

enum { kGUIDStringLength = 32 };

// 32 lower-case hex digits: for each word in order, its nibbles from the least significant up.
std::string GUIDToString(const GUID& guid);
void GUIDToString(const GUID& guid, char out[kGUIDStringLength]);

// A fresh random identifier from the platform; its 16 bytes taken as four little-endian words.
GUID CreateRandomGUID();
