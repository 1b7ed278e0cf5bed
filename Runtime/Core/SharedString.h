#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Memory/MemoryLabels.h"

// A one-pointer, reference-counted, immutable string. Names that are common strings point into
// the common-string buffer and cost nothing; any other text is a heap copy with a 32-bit header
// right in front of its characters: the holder count in the low 16 bits, the memory label of the
// block in the high 16 bits. Copies may be made, assigned and dropped on any thread.
//
// The count has 16 bits, so a copy taken while a block already has 65535 holders gets a fresh
// block of its own instead of wrapping the count into the label bits.
class SharedString
{
public:
    enum { kMaxHolders = 0xFFFF };

    // The empty common string.
    SharedString() : m_Text(nullptr) { Clear(); }
    explicit SharedString(const char* text, MemoryLabel label = kMemString) : m_Text(nullptr)
    {
        AssignText(text, label);
    }
    SharedString(const SharedString& other) : m_Text(nullptr) { Assign(other); }
    SharedString(SharedString&& other) noexcept : m_Text(other.m_Text) { other.m_Text = EmptyText(); }
    ~SharedString() { Release(); }

    SharedString& operator=(const SharedString& other)
    {
        Assign(other);
        return *this;
    }
    SharedString& operator=(SharedString&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            m_Text = other.m_Text;
            other.m_Text = EmptyText();
        }
        return *this;
    }

    // Releases the text and points at the empty common string.
    void Clear();
    // The common string equal to text when there is one, else a new heap copy under label.
    void AssignText(const char* text, MemoryLabel label = kMemString);
    // Shares the other's text.
    void Assign(const SharedString& other);

    const char* c_str() const { return m_Text; }
    size_t length() const { return std::strlen(m_Text); }
    bool empty() const { return m_Text[0] == 0; }

    bool IsCommonString() const;
    // Holders of the heap copy; 0 for a common string.
    int GetRefCount() const;
    // Label of the heap copy; -1 for a common string.
    MemoryLabel GetLabel() const;

    bool operator==(const SharedString& other) const
    {
        return m_Text == other.m_Text || std::strcmp(m_Text, other.m_Text) == 0;
    }
    bool operator!=(const SharedString& other) const { return !(*this == other); }
    bool operator==(const char* text) const { return std::strcmp(m_Text, text) == 0; }
    bool operator!=(const char* text) const { return !(*this == text); }

private:
    static const char* EmptyText();
    void Release();

    const char* m_Text;
};
