#include "Runtime/Core/SharedString.h"

#include <atomic>

#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Memory/MemoryManager.h"

// Header of a heap copy: the 32-bit word in front of the characters.
static std::atomic_ref<uint32_t> HeaderOf(const char* text)
{
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(const_cast<char*>(text) - sizeof(uint32_t)));
}

static const char* FindCommonString(const char* text)
{
    if (IsCommonStringPointer(text))
        return text;
    if (text[0] == 0)
        return GetEmptyCommonString();
    // Before the start-up pass builds the table every other name gets a heap copy.
    const CommonStringTable* table = GetCommonStringTable();
    return table != nullptr ? table->Find(text) : nullptr;
}

const char* SharedString::EmptyText()
{
    return GetEmptyCommonString();
}

void SharedString::Clear()
{
    Release();
    m_Text = EmptyText();
}

// A heap copy with one holder, or the empty string when out of memory (already reported): the name
// is lost rather than the program.
static const char* MakeHeapCopy(const char* text, MemoryLabel label)
{
    const size_t length = std::strlen(text);
    char* block = static_cast<char*>(MallocWithLabel(length + 5, 16, label, 0, __FILE__, __LINE__));
    if (block == nullptr)
        return GetEmptyCommonString();
    const uint32_t header = 1u | ((uint32_t(label) & 0xFFFFu) << 16);
    std::memcpy(block, &header, sizeof(header));
    std::memcpy(block + sizeof(header), text, length + 1);
    return block + sizeof(header);
}

void SharedString::AssignText(const char* text, MemoryLabel label)
{
    // The new text is made before the old one is released: text may be this string's own.
    const char* common = FindCommonString(text);
    const char* fresh = common != nullptr ? common : MakeHeapCopy(text, label);
    Release();
    m_Text = fresh;
}

void SharedString::Assign(const SharedString& other)
{
    const char* text = other.m_Text;
    if (IsCommonStringPointer(text))
    {
        Release();
        m_Text = text;
        return;
    }
    // Take the new holder before dropping the old text, so self-assignment keeps the block alive.
    std::atomic_ref<uint32_t> header = HeaderOf(text);
    uint32_t value = header.load(std::memory_order_relaxed);
    do
    {
        if ((value & 0xFFFFu) == kMaxHolders)
        {
            // A fresh block for this holder, never a wrapped count.
            AssignText(text, MemoryLabel(value >> 16));
            return;
        }
    } while (!header.compare_exchange_weak(value, value + 1, std::memory_order_seq_cst, std::memory_order_relaxed));
    Release();
    m_Text = text;
}

void SharedString::Release()
{
    const char* text = m_Text;
    m_Text = nullptr;
    if (text == nullptr || IsCommonStringPointer(text))
        return;
    const uint32_t value = HeaderOf(text).fetch_sub(1, std::memory_order_seq_cst) - 1;
    if ((value & 0xFFFFu) == 0)
        FreeWithLabel(const_cast<char*>(text) - sizeof(uint32_t), MemoryLabel(value >> 16));
}

bool SharedString::IsCommonString() const
{
    return IsCommonStringPointer(m_Text);
}

int SharedString::GetRefCount() const
{
    if (IsCommonString())
        return 0;
    return int(HeaderOf(m_Text).load() & 0xFFFFu);
}

MemoryLabel SharedString::GetLabel() const
{
    if (IsCommonString())
        return -1;
    return MemoryLabel(HeaderOf(m_Text).load() >> 16);
}
