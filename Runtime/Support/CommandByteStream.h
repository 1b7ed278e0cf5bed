#pragma once
#include <cstddef>
#include <cstdint>

// The contiguous bytes of a rendering command buffer. A stream owns its block and never shares it:
// copying duplicates the bytes in use.
class CommandByteStream
{
public:
    static constexpr size_t kAlignment = 64;

    CommandByteStream() = default;
    CommandByteStream(const CommandByteStream& source);
    ~CommandByteStream();

    CommandByteStream& operator=(const CommandByteStream&) = delete;

    // Takes ownership of a block allocated with MallocWithLabel under kMemUtility, alignment 64.
    void Adopt(uint8_t* data, uint32_t capacity, uint32_t size);

    const uint8_t* GetData() const { return m_Data; }
    uint8_t* GetData() { return m_Data; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetSize() const { return m_Size; }
    uint32_t GetUserWord() const { return m_UserWord; }
    void SetUserWord(uint32_t word) { m_UserWord = word; }

private:
    uint8_t* m_Data = nullptr;
    uint32_t m_Capacity = 0;
    uint32_t m_Size = 0;
    // Kept for the rendering core; a copy carries it unchanged.
    uint32_t m_UserWord = 0;
};
