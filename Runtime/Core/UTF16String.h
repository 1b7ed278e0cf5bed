#pragma once
#include <cstddef>
#include <cstdint>

// UTF-16 text for text rendering and the immediate-mode GUI. The units are either owned
// (allocated under label "UTF16String") or borrowed from a managed string, which must then
// outlive the use.
class UTF16String
{
public:
    UTF16String() = default;
    // Lenient conversion; an illegal sequence leaves an owned buffer with length 0.
    explicit UTF16String(const char* utf8);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    // Copies the units into an owned buffer; no units give the empty string.
    void CopyFrom(const uint16_t* units, int length);
    // Points at units owned by someone else (the characters of a managed string); none gives empty.
    void BorrowFrom(const uint16_t* units, int length);

    const uint16_t* data() const { return m_Data; }
    int length() const { return m_Length; }
    bool owns() const { return m_Owns; }

private:
    void FreeOwned();

    uint16_t* m_Data = nullptr;
    int m_Length = 0;
    bool m_Owns = false;
};
