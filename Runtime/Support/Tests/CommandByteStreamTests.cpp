#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Support/CommandByteStream.h"

namespace
{
CommandByteStream MakeStream(uint32_t capacity, uint32_t size, uint32_t word)
{
    CommandByteStream stream;
    auto* data = static_cast<uint8_t*>(MallocWithLabel(capacity, 64, kMemUtility));
    for (uint32_t i = 0; i < size; ++i)
        data[i] = uint8_t(i * 13 + 1);
    stream.Adopt(data, capacity, size);
    stream.SetUserWord(word);
    return CommandByteStream(stream);
}
} // namespace

TEST(CommandByteStream, CopyDuplicatesTheBytesInUse)
{
    CommandByteStream source;
    auto* data = static_cast<uint8_t*>(MallocWithLabel(4096, 64, kMemUtility));
    for (uint32_t i = 0; i < 100; ++i)
        data[i] = uint8_t(i * 13 + 1);
    source.Adopt(data, 4096, 100);
    source.SetUserWord(0xCAFEF00D);

    uint8_t before[100];
    std::memcpy(before, source.GetData(), 100);
    {
        CommandByteStream copy(source);
        EXPECT_EQ(copy.GetCapacity(), 4096u);
        EXPECT_EQ(copy.GetSize(), 100u);
        EXPECT_EQ(copy.GetUserWord(), 0xCAFEF00Du);
        EXPECT_NE(copy.GetData(), source.GetData());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.GetData()) % 64, 0u);
        EXPECT_EQ(0, std::memcmp(copy.GetData(), before, 100));
        // ASan would flag a copy that read or wrote past its block.
        copy.GetData()[4095] = 1;
    }
    // Destroying the copy leaves the source's block untouched.
    EXPECT_EQ(0, std::memcmp(source.GetData(), before, 100));
}

TEST(CommandByteStream, EmptyStreamCopiesToABlockOfItsOwn)
{
    CommandByteStream empty;
    CommandByteStream copy(empty);
    EXPECT_EQ(copy.GetSize(), 0u);
    EXPECT_EQ(copy.GetCapacity(), 0u);
    EXPECT_NE(copy.GetData(), nullptr);

    const CommandByteStream chained(MakeStream(64, 64, 3));
    EXPECT_EQ(chained.GetSize(), 64u);
    EXPECT_EQ(chained.GetData()[63], uint8_t(63 * 13 + 1));
}
