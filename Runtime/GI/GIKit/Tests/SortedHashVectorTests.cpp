#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/SpookyHash.h"
#include "Runtime/GI/GIKit/GIKitRuntimeManager.h"
#include "Runtime/GI/GIKit/SortedHashVector.h"

namespace
{
Hash128 Key(uint64_t first, uint64_t second)
{
    return Hash128(first, second);
}

// The keys chained through the 128-bit hash, each with the running value as its seed.
Hash128 ChainedHash(const std::vector<Hash128>& keys)
{
    uint64_t h1 = 0, h2 = 0;
    for (const Hash128& key : keys)
        SpookyHash::Hash128(key.hashData.bytes, 16, &h1, &h2);
    return Hash128(h1, h2);
}
} // namespace

TEST(SortedHashVector, AnEmptySetHashesToZero)
{
    SortedHashVector<Hash128> set;
    EXPECT_EQ(set.GetHash(), Hash128(0, 0));
    set.Insert(Key(1, 2));
    set.Erase(Key(1, 2));
    EXPECT_EQ(set.GetHash(), Hash128(0, 0));
}

// Sorted by the first 64-bit half, then the second, both unsigned; a repeated key is dropped.
TEST(SortedHashVector, ReadsSortAndDropRepeatedKeys)
{
    SortedHashVector<GIDataRecord> set;
    const std::vector<std::pair<Hash128, int>> inserts = {
        {Key(5, 1), 1}, {Key(0x8000000000000000ull, 0), 2}, {Key(5, 0), 3}, {Key(5, 1), 4}, {Key(1, ~0ull), 5}};
    for (const auto& insert : inserts)
        set.Insert({insert.first, Key(0, uint64_t(insert.second))});
    const std::vector<Hash128> order = {Key(1, ~0ull), Key(5, 0), Key(5, 1), Key(0x8000000000000000ull, 0)};
    ASSERT_EQ(set.Size(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(set.Sorted()[i].dataHash, order[i]) << i;
    // The first of a repeated key stays.
    EXPECT_EQ(set.Find(Key(5, 1))->identifier, Key(0, 1));
    EXPECT_EQ(set.GetHash(), ChainedHash(order));
}

TEST(SortedHashVector, EqualContentsHashEqualWhateverTheirRecordsCarry)
{
    SortedHashVector<GIDataRecord> loaded;
    loaded.Insert({Key(9, 9), Key(1, 1)});
    loaded.Insert({Key(2, 3), Key(4, 4)});
    SortedHashVector<Hash128> requested;
    requested.Insert(Key(2, 3));
    requested.Insert(Key(9, 9));
    requested.Insert(Key(2, 3));
    EXPECT_EQ(loaded.GetHash(), requested.GetHash());
    requested.Insert(Key(0, 1));
    EXPECT_NE(loaded.GetHash(), requested.GetHash());
}

TEST(SortedHashVector, EraseMovesTheLastRecordIntoItsPlace)
{
    SortedHashVector<Hash128> set;
    for (uint64_t k : {3, 1, 2, 4})
        set.Insert(Key(k, 0));
    set.Erase(Key(2, 0));
    set.Erase(Key(7, 0));
    EXPECT_EQ(set.Size(), 3u);
    EXPECT_FALSE(set.Contains(Key(2, 0)));
    EXPECT_EQ(set.GetHash(), ChainedHash({Key(1, 0), Key(3, 0), Key(4, 0)}));
}

TEST(DiffLoadedSet, FindsAdditionsAndRemovalsInKeyOrder)
{
    struct Case
    {
        const char* what;
        std::vector<uint64_t> loaded, requested, additions, removals;
    };
    const Case cases[] = {
        {"equal", {1, 2, 3}, {3, 2, 1}, {}, {}},
        {"both empty", {}, {}, {}, {}},
        {"all new", {}, {4, 2}, {2, 4}, {}},
        {"all gone", {5, 1}, {}, {}, {1, 5}},
        {"interleaved", {1, 3, 5, 7}, {2, 3, 6, 7, 8}, {2, 6, 8}, {1, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SortedHashVector<GIDataRecord> loaded;
        for (uint64_t k : c.loaded)
            loaded.Insert({Key(k, 0), Key(100 + k, 0)});
        SortedHashVector<Hash128> requested;
        for (uint64_t k : c.requested)
            requested.Insert(Key(k, 0));
        GIChangeList changes;
        EXPECT_EQ(DiffLoadedSet(loaded, requested, changes), int(c.additions.size() + c.removals.size()));
        ASSERT_EQ(changes.additions.size(), c.additions.size());
        for (size_t i = 0; i < c.additions.size(); ++i)
            EXPECT_EQ(changes.additions[i], Key(c.additions[i], 0));
        ASSERT_EQ(changes.removals.size(), c.removals.size());
        for (size_t i = 0; i < c.removals.size(); ++i)
        {
            EXPECT_EQ(changes.removals[i].dataHash, Key(c.removals[i], 0));
            EXPECT_EQ(changes.removals[i].identifier, Key(100 + c.removals[i], 0));
        }
    }
}
