#include "Runtime/Core/Guid.h"

#include "Runtime/Core/ApplicationFolders.h"

void GUIDToString(const GUID& guid, char out[kGUIDStringLength])
{
    static const char kDigits[] = "0123456789abcdef";
    for (int word = 0; word < 4; ++word)
        for (int nibble = 0; nibble < 8; ++nibble)
            out[word * 8 + nibble] = kDigits[(guid.data[word] >> (nibble * 4)) & 0xF];
}

std::string GUIDToString(const GUID& guid)
{
    char text[kGUIDStringLength];
    GUIDToString(guid, text);
    return std::string(text, kGUIDStringLength);
}

GUID CreateRandomGUID()
{
    uint8_t bytes[16] = {};
    GetApplicationFolderServices().CreateUUIDBytes(bytes);
    GUID guid;
    for (int word = 0; word < 4; ++word)
        guid.data[word] = uint32_t(bytes[word * 4]) | uint32_t(bytes[word * 4 + 1]) << 8 |
                          uint32_t(bytes[word * 4 + 2]) << 16 | uint32_t(bytes[word * 4 + 3]) << 24;
    return guid;
}
