// The argument arena of one invocation: aligned, zeroed pieces from blocks of at least 1024 bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Networking/RPCArgumentArena.h"

TEST(RPCArgumentArena, PiecesAreAlignedZeroedAndTakeANewBlockOnlyWhenTheyDoNotFit)
{
    RPCArgumentArena arena;
    struct Case
    {
        size_t size;
        size_t alignment;
        size_t blocks; // after the request
    };
    // 1 + (7 to 8) + 8 = 16, then 1000 more fit in the first 1024 bytes; 16 more do not; a piece
    // of 5000 bytes gets a block of its own size.
    const Case cases[] = {
        {1, 1, 1}, {8, 8, 1}, {1000, 16, 1}, {16, 16, 2}, {5000, 4, 3}, {1, 16, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        auto* piece = static_cast<unsigned char*>(arena.Allocate(c.size, c.alignment));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(piece) % c.alignment, 0u);
        EXPECT_EQ(arena.GetBlockCount(), c.blocks);
        for (size_t i = 0; i < c.size; ++i)
            ASSERT_EQ(piece[i], 0) << i;
        std::memset(piece, 0xab, c.size); // the whole piece is the caller's
    }
}
