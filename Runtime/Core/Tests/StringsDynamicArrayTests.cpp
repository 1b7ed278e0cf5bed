#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/dynamic_array.h"

TEST(DynamicArray, DefaultArrayIsEmptyUnderDynamicArrayLabel)
{
    dynamic_array<int> array;
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_TRUE(array.owns_data());
    EXPECT_EQ(array.get_memory_label(), kMemDynamicArray);
}

TEST(DynamicArray, PushingDoublesCapacityFromOne)
{
    dynamic_array<int> array;
    std::vector<size_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        array.push_back(i);
        capacities.push_back(array.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(array[i], i);
    EXPECT_EQ(array.emplace_back_slot(), 0);
    EXPECT_EQ(array.size(), 10u);
}

TEST(DynamicArray, PushingAnElementOfItsOwnSurvivesGrowth)
{
    dynamic_array<std::string> array;
    array.push_back(std::string(40, 'x'));
    ASSERT_EQ(array.capacity(), 1u);
    array.push_back(array[0]); // the source lives in the block that moves
    EXPECT_EQ(array[1], std::string(40, 'x'));
    array.insert(array.begin(), array.begin(), array.end());
    ASSERT_EQ(array.size(), 4u);
    for (const std::string& s : array)
        EXPECT_EQ(s, std::string(40, 'x'));
}

TEST(DynamicArray, ResizeFollowsGrowthPolicy)
{
    struct Case
    {
        size_t startCapacity, newSize;
        bool doubling;
        size_t expectedCapacity;
    };
    const Case cases[] = {
        {4, 3, true, 4},  {4, 5, true, 8}, {4, 5, false, 5},
        {4, 9, true, 9},  {4, 8, true, 8}, {0, 3, true, 3},
    };
    for (const Case& c : cases)
    {
        dynamic_array<int> array;
        array.reserve(c.startCapacity);
        array.resize_initialized(c.newSize, 7, c.doubling ? dynamic_array<int>::kGrowDouble : dynamic_array<int>::kGrowExact);
        EXPECT_EQ(array.capacity(), c.expectedCapacity) << c.startCapacity << " -> " << c.newSize;
        ASSERT_EQ(array.size(), c.newSize);
        for (int v : array)
            EXPECT_EQ(v, 7);
    }
}

TEST(DynamicArray, GrowingBorrowedMemoryCopiesIntoOwnedBlock)
{
    int external[3] = {1, 2, 3};
    dynamic_array<int> array(kMemTexture);
    DynamicArrayAssignExternal(array, external, external + 3);
    EXPECT_FALSE(array.owns_data());
    EXPECT_EQ(array.data(), external);
    EXPECT_EQ(array.capacity(), 3u);

    array.push_back(4);
    EXPECT_TRUE(array.owns_data());
    EXPECT_NE(array.data(), external);
    EXPECT_EQ(array.capacity(), 6u);
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<int>(external, external + 3), (std::vector<int>{1, 2, 3}));
    // Destruction frees only the new block; freeing the stack array would trip the sanitizer.
}

TEST(DynamicArray, BorrowedElementsAreCopiedNotMovedOrDestroyed)
{
    std::string external[2] = {std::string(30, 'a'), std::string(30, 'b')};
    {
        dynamic_array<std::string> array;
        array.assign_external(external, external + 2);
        array.reserve(8);
        EXPECT_TRUE(array.owns_data());
        EXPECT_EQ(array[1], std::string(30, 'b'));
    }
    EXPECT_EQ(external[0], std::string(30, 'a'));
    EXPECT_EQ(external[1], std::string(30, 'b'));
}

TEST(DynamicArray, ShrinkAndClearDeallocOnlyTouchOwnedMemory)
{
    dynamic_array<int> array;
    array.reserve(10);
    array.push_back(1);
    array.shrink_to_fit();
    EXPECT_EQ(array.capacity(), 1u);
    EXPECT_EQ(array[0], 1);

    int external[4] = {};
    array.assign_external(external, external + 2);
    array.shrink_to_fit();
    EXPECT_EQ(array.data(), external);
    EXPECT_FALSE(array.owns_data());

    DynamicArrayClearDealloc(array);
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_TRUE(array.owns_data());
}

TEST(DynamicArray, GrowthBeyondThe31BitCapacityIsRefusedAndLeavesTheArrayAlone)
{
    dynamic_array<int> array{1, 2, 3};
    const int* data = array.data();
    EXPECT_THROW(array.reserve(dynamic_array<int>::kMaxCapacity + 1), std::bad_alloc);
    EXPECT_THROW(array.resize_initialized(size_t(1) << 32), std::bad_alloc);
    EXPECT_EQ(array.data(), data);
    EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(array.capacity(), 3u);
    EXPECT_EQ(array[2], 3);
}

TEST(DynamicArray, AssignCopyAndEraseKeepElementsAndLabel)
{
    dynamic_array<std::string> array(kMemAnimation);
    const std::vector<std::string> source = {"one", "two", "three", "four"};
    array.assign(source.begin(), source.end());
    dynamic_array<std::string> copy(array);
    EXPECT_EQ(copy.get_memory_label(), kMemAnimation);
    copy.erase(copy.begin() + 1, copy.begin() + 3);
    EXPECT_EQ(std::vector<std::string>(copy.begin(), copy.end()), (std::vector<std::string>{"one", "four"}));
    array.assign(array.begin() + 2, array.end()); // a range of its own
    EXPECT_EQ(std::vector<std::string>(array.begin(), array.end()), (std::vector<std::string>{"three", "four"}));
}

TEST(EngineStrings, TempStringAppendsAndConvertsFromItsBase)
{
    TempString text("abc");
    text.Append("defgh", 2);
    EXPECT_EQ(text, "abcde");
    TempString joined = text + "!";
    EXPECT_EQ(joined, "abcde!");
    EngineString engine(text.c_str());
    engine += std::string(100, 'z').c_str();
    EXPECT_EQ(engine.size(), 105u);
}
