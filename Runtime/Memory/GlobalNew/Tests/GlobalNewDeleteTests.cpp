#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Memory/Tests/MemoryTestSupport.h"

namespace
{
// Taken during static initialisation, before the label allocators exist.
std::string* s_EarlyString = new std::string(200, 'e');

// The whole program runs as the player does: activated at start, active until the process ends.
class PlayerMemoryEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { InitializeThreadAllocators(); }
};

::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new PlayerMemoryEnvironment);

struct alignas(64) Aligned64
{
    char bytes[64];
};
}

TEST(GlobalNewDelete, AllocationsGoThroughTheNewDeleteLabel)
{
    AllocatorRegistry& registry = GetAllocatorRegistry();
    ASSERT_TRUE(registry.IsActive());
    int* value = new int(5);
    BaseAllocator* owner = registry.GetAllocatorContainingPtr(value);
    ASSERT_NE(owner, nullptr);
    EXPECT_STREQ(owner->GetName(), "IOS new_delete");
    delete value;
    EXPECT_FALSE(owner->Contains(value));

    std::vector<int> numbers;
    for (int i = 0; i < 10000; ++i)
        numbers.push_back(i);
    EXPECT_EQ(registry.GetAllocatorContainingPtr(numbers.data()), owner);
    EXPECT_EQ(numbers[9999], 9999);
}

TEST(GlobalNewDelete, ZeroSizeAndOverAlignedRequests)
{
    void* a = ::operator new(0);
    void* b = ::operator new(0);
    EXPECT_NE(a, b);
    ::operator delete(a);
    ::operator delete(b);

    Aligned64* aligned = new Aligned64[3];
    EXPECT_TRUE(IsAligned(aligned, 64));
    std::memset(aligned, 1, sizeof(Aligned64) * 3);
    delete[] aligned;

    void* odd = ::operator new(100, std::align_val_t(128), std::nothrow);
    EXPECT_TRUE(IsAligned(odd, 128));
    ::operator delete(odd, std::align_val_t(128));
}

TEST(GlobalNewDelete, BlocksFromBeforeActivationGoBackToTheFallback)
{
    AllocatorRegistry& registry = GetAllocatorRegistry();
    BaseAllocator* fallback = registry.GetFallbackAllocator();
    ASSERT_EQ(registry.GetAllocatorContainingPtr(s_EarlyString), fallback);
    EXPECT_EQ(*s_EarlyString, std::string(200, 'e'));
    const size_t fallbackBlocks = fallback->GetNumberOfAllocations();
    delete s_EarlyString;
    s_EarlyString = nullptr;
    // The string's characters and the string object itself.
    EXPECT_EQ(fallback->GetNumberOfAllocations(), fallbackBlocks - 2);
}

TEST(GlobalNewDelete, ThrowingNewReportsThenThrowsInsteadOfReturningNull)
{
    const size_t huge = size_t(1) << 32;
    ScopedTestHeap heap;
    heap.RefuseFrom(huge);
    {
        ConsoleCapture capture;
        EXPECT_THROW(static_cast<void>(::operator new[](huge)), std::bad_alloc);
        EXPECT_EQ(capture.Count("Could not allocate memory: System out of memory!"), 2);
        EXPECT_EQ(capture.Count("MemoryLabel: NewDelete\n"), 2);
        EXPECT_EQ(capture.Count("in Overloaded New[]\n"), 2);
    }
    {
        ConsoleCapture capture;
        EXPECT_THROW(static_cast<void>(::operator new(huge)), std::bad_alloc);
        EXPECT_EQ(capture.Count("in Overloaded New\n"), 2);
    }
    {
        ConsoleCapture capture;
        EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
        EXPECT_EQ(capture.Count("in Overloaded New\n"), 2);
    }
}
