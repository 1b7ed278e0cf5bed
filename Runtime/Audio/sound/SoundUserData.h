#pragma once
#include <cstdint>
#include <cstring>

#include "Runtime/Core/CRC32.h"

// What the engine hangs on a kit sound or channel as its user data. The first word is the CRC-32
// of the owning type's signature text, so a kit callback can tell the engine's records from any
// other user data before it trusts the owner.
struct SoundUserData
{
    uint32_t typeTag;
    void* owner;
    const char* typeName;
};

template <class T>
struct SoundUserDataGeneric
{
    // Defined beside T.
    static const char* GetUserDataString();

    static uint32_t GetTag()
    {
        static const uint32_t tag = Crc32OfString(GetUserDataString());
        return tag;
    }
    static SoundUserData Make(T* owner) { return {GetTag(), owner, GetUserDataString()}; }
    // The owner when `userData` is a record of T, else null.
    static T* OwnerOf(const void* userData)
    {
        if (userData == nullptr) return nullptr;
        uint32_t tag = 0;
        std::memcpy(&tag, userData, sizeof tag);
        if (tag != GetTag()) return nullptr;
        return static_cast<T*>(static_cast<const SoundUserData*>(userData)->owner);
    }
};
