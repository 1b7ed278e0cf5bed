#include <atomic>
#include <mutex>
#include <random>
#include <vector>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Memory/Tests/MemoryTestSupport.h"

namespace
{
struct AlignmentCase
{
    size_t size;
    size_t alignment;
    size_t expectedAlignment;
};

const AlignmentCase kAlignmentCases[] = {
    {0, 1, 16}, {10, 1, 16}, {10, 4, 16}, {10, 8, 16}, {10, 16, 16}, {10, 32, 32},
    {100, 48, 48}, {100, 80, 80}, {10, 64, 64}, {5000, 4096, 4096},
};

// Labels that reach every kind of allocator once active, and the label between the GFX ones.
const MemoryLabel kLabelsToExercise[] = {kMemTempAlloc, kMemTempJobAlloc, kMemTempOverflow, kMemDefault, kMemNewDelete,
                                         kMemManager, kMemTexture, kMemParticles, kMemBaseObject, kMemProfiler};

void CheckAlignmentTable(MemoryLabel label)
{
    for (const AlignmentCase& c : kAlignmentCases)
    {
        SCOPED_TRACE(testing::Message() << "label " << label << " size " << c.size << " alignment " << c.alignment);
        void* ptr = MallocWithLabel(c.size, c.alignment, label);
        ASSERT_NE(ptr, nullptr);
        EXPECT_TRUE(IsAligned(ptr, c.expectedAlignment));
        std::memset(ptr, 0x5A, c.size == 0 ? 1 : c.size);
        FreeWithLabel(ptr, label);
    }
}

void CheckOverflowGuard()
{
    const size_t kTooLarge[] = {SIZE_MAX, SIZE_MAX - AllocatorRegistry::kOverflowMargin,
                                SIZE_MAX - AllocatorRegistry::kOverflowMargin - 15};
    for (size_t size : kTooLarge)
    {
        {
            ConsoleCapture capture;
            EXPECT_EQ(MallocWithLabel(size, 16, kMemDefault), nullptr);
            EXPECT_EQ(capture.Count("Overflow in memory allocator."), 1);
            EXPECT_EQ(capture.GetErrorCount(), 1);
        }
        {
            ConsoleCapture capture;
            EXPECT_EQ(MallocWithLabel(size, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
            EXPECT_EQ(capture.Count("Overflow in memory allocator."), 1);
            EXPECT_EQ(capture.GetErrorCount(), 0);
            EXPECT_EQ(capture.GetWarningCount(), 1);
        }
        void* block = MallocWithLabel(16, 16, kMemDefault);
        ConsoleCapture capture;
        EXPECT_EQ(ReallocWithLabel(block, size, 16, kMemDefault), nullptr);
        EXPECT_EQ(capture.Count("Overflow in memory allocator."), 1);
        FreeWithLabel(block, kMemDefault);
    }
}
}

TEST(AllocatorRegistryFallback, AlignmentAndOverflowGuardBeforeActivation)
{
    ASSERT_FALSE(GetAllocatorRegistry().IsActive());
    for (MemoryLabel label : kLabelsToExercise)
        CheckAlignmentTable(label);
    CheckOverflowGuard();
}

TEST(AllocatorRegistryFallback, EveryLabelIsServedByTheFallbackBeforeActivation)
{
    AllocatorRegistry& registry = GetAllocatorRegistry();
    BaseAllocator* fallback = registry.GetFallbackAllocator();
    EXPECT_STREQ(fallback->GetName(), "ALLOC_FALLBACK");
    for (MemoryLabel label = 0; label < kMemLabelCount; ++label)
        EXPECT_EQ(registry.GetAllocator(label), fallback);

    const int earlyTemp = registry.GetEarlyTempBlockCount();
    void* temp = MallocWithLabel(40, 16, kMemTempAlloc);
    void* custom = MallocWithLabel(40, 16, kMemLabelCount + 5);
    EXPECT_EQ(registry.GetEarlyTempBlockCount(), earlyTemp + 1);
    EXPECT_TRUE(fallback->Contains(temp));
    EXPECT_TRUE(fallback->Contains(custom));
    FreeWithLabel(temp, kMemTempAlloc);
    FreeWithLabel(custom, kMemLabelCount + 5);
    EXPECT_EQ(registry.GetEarlyTempBlockCount(), earlyTemp);
    EXPECT_FALSE(fallback->Contains(temp));
}

TEST(AllocatorRegistryFallback, ResizeOverflowIsReportedByTheFallback)
{
    // Passes the registry's guard but not the fallback's rounding to its list granularity.
    ConsoleCapture capture;
    EXPECT_EQ(MallocWithLabel(SIZE_MAX - (size_t(1) << 56), 16, kMemDefault), nullptr);
    EXPECT_EQ(capture.Count("Size overflow in allocator."), 1);
}

TEST(AllocatorRegistryFallback, BlocksTakenBeforeActivationGoBackToTheFallback)
{
    AllocatorRegistry& registry = GetAllocatorRegistry();
    BaseAllocator* fallback = registry.GetFallbackAllocator();
    const MemoryLabel labels[] = {kMemTempAlloc, kMemTempJobAlloc, kMemTempOverflow, kMemString, kMemNewDelete, kMemBaseObject};
    void* early[6];
    for (int i = 0; i < 6; ++i)
    {
        early[i] = MallocWithLabel(64, 16, labels[i]);
        FillPattern(early[i], 64, i);
    }
    void* moved = MallocWithLabel(64, 16, kMemString);
    FillPattern(moved, 64, 99);

    InitializeThreadAllocators();
    ASSERT_TRUE(registry.IsActive());
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(registry.GetAllocatorContainingPtr(early[i]), fallback);
        const size_t fallbackBlocks = fallback->GetNumberOfAllocations();
        FreeWithLabel(early[i], labels[i]);
        EXPECT_EQ(fallback->GetNumberOfAllocations(), fallbackBlocks - 1) << "label " << labels[i];
    }
    // Resizing an early block under its label moves it into the label's allocator.
    moved = ReallocWithLabel(moved, 128, 16, kMemString);
    EXPECT_TRUE(registry.GetAllocator(kMemString)->Contains(moved));
    EXPECT_TRUE(HasPattern(moved, 64, 99));
    FreeWithLabel(moved, kMemString);
    CleanupThreadAllocators();
    EXPECT_FALSE(registry.IsActive());
}

class AllocatorRegistryActive : public ActiveRegistryTest
{
};

TEST_F(AllocatorRegistryActive, AlignmentAndOverflowGuard)
{
    for (MemoryLabel label : kLabelsToExercise)
        CheckAlignmentTable(label);
    CheckOverflowGuard();
}

TEST_F(AllocatorRegistryActive, LabelsAreRoutedToTheirAllocators)
{
    struct Route
    {
        MemoryLabel label;
        const char* allocator;
    };
    const Route routes[] = {
        {kMemTempLabels, "ALLOC_DEFAULT"},    {kMemTempAlloc, "ALLOC_TEMP_THREAD"},  {kMemTempJobAlloc, "ALLOC_TEMP_JOB"},
        {kMemTempOverflow, "ALLOC_DEFAULT"},  {kMemDefault, "ALLOC_DEFAULT"},       {kMemNewDelete, "IOS new_delete"},
        {kMemManager, "ALLOC_DEFAULT"},       {kMemDynamicGeometry, "ALLOC_GFX"},   {kMemVertexData, "ALLOC_GFX"},
        {kMemImmediateGeometry, "ALLOC_GFX"}, {kMemGeometry, "ALLOC_GFX"},          {kMemBatchedGeometry, "ALLOC_GFX"},
        {kMemParticles, "ALLOC_DEFAULT"},     {kMemTexture, "ALLOC_GFX"},           {kMemBaseObject, "ALLOC_GAMEOBJECT"},
        {kMemProfiler, "ALLOC_PROFILER"},     {kMemMemoryProfiler, "ALLOC_PROFILER"}, {kMemMemoryProfilerString, "ALLOC_PROFILER"},
        {kMemEditorMetric, "ALLOC_DEFAULT"},
    };
    for (const Route& route : routes)
        EXPECT_STREQ(registry.GetAllocator(route.label)->GetName(), route.allocator) << "label " << route.label;
    EXPECT_EQ(registry.GetAllocator(kMemLabelCount), nullptr);
    EXPECT_EQ(registry.GetAllocator(kMemLabelCount + 600), nullptr);

    const char* order[] = {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"};
    ASSERT_EQ(registry.GetAllocatorCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(registry.GetRegisteredAllocator(i)->GetName(), order[i]);
}

TEST_F(AllocatorRegistryActive, ReallocMovesAcrossAllocatorsAndResizesWithinOne)
{
    BaseAllocator* defaultAllocator = registry.GetAllocator(kMemDefault);
    BaseAllocator* gameObject = registry.GetAllocator(kMemBaseObject);
    const size_t defaultBlocks = defaultAllocator->GetNumberOfAllocations();

    void* block = ReallocWithLabel(nullptr, 100, 16, kMemDefault);
    ASSERT_NE(block, nullptr);
    FillPattern(block, 100, 1);
    EXPECT_EQ(defaultAllocator->GetNumberOfAllocations(), defaultBlocks + 1);

    // Same allocator under another label: resized by that allocator.
    void* resized = ReallocWithLabel(block, 60, 16, kMemManager);
    EXPECT_TRUE(defaultAllocator->Contains(resized));
    EXPECT_EQ(defaultAllocator->GetNumberOfAllocations(), defaultBlocks + 1);
    EXPECT_EQ(defaultAllocator->GetPtrSize(resized), 60u);
    EXPECT_TRUE(HasPattern(resized, 60, 1));

    // Another allocator: the block moves with its contents.
    void* moved = ReallocWithLabel(resized, 200, 16, kMemBaseObject);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(gameObject->Contains(moved));
    EXPECT_FALSE(defaultAllocator->Contains(moved));
    EXPECT_EQ(defaultAllocator->GetNumberOfAllocations(), defaultBlocks);
    EXPECT_TRUE(HasPattern(moved, 60, 1));

    EXPECT_EQ(ReallocWithLabel(moved, 0, 16, kMemBaseObject), nullptr);
    EXPECT_FALSE(gameObject->Contains(moved));
    EXPECT_EQ(gameObject->GetNumberOfAllocations(), 0u);
}

// Every request the heap labels' entry points can see, small and large, plain and over-aligned:
// each block is its allocator's, aligned, sized and counted, and freed under another label of the
// same allocator it is counted off exactly.
TEST_F(AllocatorRegistryActive, HeapLabelsCountEveryBlockTheirEntryPointsServe)
{
    struct LabelPair
    {
        MemoryLabel taken;
        MemoryLabel freed;
    };
    const LabelPair pairs[] = {{kMemDefault, kMemManager}, {kMemTempOverflow, kMemString}, {kMemTempLabels, kMemDefault},
                               {kMemTexture, kMemGeometry}, {kMemBaseObject, kMemBaseObject}, {kMemProfiler, kMemMemoryProfiler}};
    const size_t sizes[] = {0, 1, 15, 16, 17, 255, 4096, 100000, 3u << 20};
    const size_t alignments[] = {1, 8, 16, 32, 64};
    for (const LabelPair& pair : pairs)
    {
        BaseAllocator* allocator = registry.GetAllocator(pair.taken);
        ASSERT_EQ(allocator, registry.GetAllocator(pair.freed));
        for (size_t size : sizes)
        {
            for (size_t alignment : alignments)
            {
                SCOPED_TRACE(testing::Message() << "label " << pair.taken << " size " << size << " alignment " << alignment);
                const size_t bytes = allocator->GetAllocatedMemorySize();
                const size_t blocks = allocator->GetNumberOfAllocations();
                void* ptr = MallocWithLabel(size, alignment, pair.taken);
                ASSERT_NE(ptr, nullptr);
                const size_t stored = size == 0 ? 1 : size;
                EXPECT_TRUE(IsAligned(ptr, EffectiveAlignment(alignment)));
                EXPECT_TRUE(allocator->Contains(ptr));
                EXPECT_EQ(registry.GetAllocatorContainingPtr(ptr), allocator);
                EXPECT_EQ(allocator->GetPtrSize(ptr), stored);
                EXPECT_EQ(allocator->GetAllocatedMemorySize(), bytes + stored);
                EXPECT_EQ(allocator->GetNumberOfAllocations(), blocks + 1);
                FillPattern(ptr, stored, unsigned(size + alignment));
                EXPECT_TRUE(HasPattern(ptr, stored, unsigned(size + alignment)));
                FreeWithLabel(ptr, pair.freed);
                EXPECT_FALSE(allocator->Contains(ptr));
                EXPECT_EQ(allocator->GetAllocatedMemorySize(), bytes);
                EXPECT_EQ(allocator->GetNumberOfAllocations(), blocks);
            }
        }
    }
}

// A heap label's free of a block another allocator owns goes to that owner, whichever allocator
// the label has; a null pointer changes nothing.
TEST_F(AllocatorRegistryActive, HeapLabelFreesOfOtherAllocatorsBlocksReachTheirOwner)
{
    struct Case
    {
        MemoryLabel taken;
        MemoryLabel freed;
        // The owner counts the block's bytes (the new/delete and job allocators count none).
        bool ownerCountsBytes;
    };
    const Case cases[] = {{kMemDefault, kMemBaseObject, true},    {kMemBaseObject, kMemDefault, true},
                          {kMemTexture, kMemProfiler, true},      {kMemProfiler, kMemTempOverflow, true},
                          {kMemNewDelete, kMemDefault, false},    {kMemTempJobAlloc, kMemTexture, false},
                          {kMemTempAlloc, kMemString, true}};
    const MemoryLabel heapLabels[] = {kMemDefault, kMemBaseObject, kMemTexture, kMemProfiler};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "taken " << c.taken << " freed " << c.freed);
        BaseAllocator* owner = registry.GetAllocator(c.taken);
        BaseAllocator* named = registry.GetAllocator(c.freed);
        void* ptr = MallocWithLabel(100, 16, c.taken);
        ASSERT_NE(ptr, nullptr);
        ASSERT_TRUE(owner->Contains(ptr));
        ASSERT_FALSE(named->Contains(ptr));
        const size_t ownerBytes = owner->GetAllocatedMemorySize();
        const size_t namedBytes = named->GetAllocatedMemorySize();
        const size_t namedBlocks = named->GetNumberOfAllocations();
        FreeWithLabel(ptr, c.freed);
        EXPECT_EQ(named->GetAllocatedMemorySize(), namedBytes);
        EXPECT_EQ(named->GetNumberOfAllocations(), namedBlocks);
        if (c.ownerCountsBytes)
        {
            EXPECT_EQ(owner->GetAllocatedMemorySize(), ownerBytes - 100);
        }
    }
    auto* jobs = static_cast<ThreadsafeLinearAllocator*>(registry.GetAllocator(kMemTempJobAlloc));
    EXPECT_EQ(jobs->GetFrameSlotAllocations(jobs->GetFrameSlot()), 0);
    EXPECT_TRUE(registry.GetTLSAllocator()->GetThreadAllocator()->IsEmpty());
    for (MemoryLabel label : heapLabels)
    {
        BaseAllocator* allocator = registry.GetAllocator(label);
        const size_t blocks = allocator->GetNumberOfAllocations();
        FreeWithLabel(nullptr, label);
        EXPECT_EQ(allocator->GetNumberOfAllocations(), blocks);
    }
}

TEST_F(AllocatorRegistryActive, TemporaryBlocksResizeAcrossTheirAllocators)
{
    // Scratch, job and default blocks resized under each other's labels keep their bytes.
    StackAllocator* stack = registry.GetTLSAllocator()->GetThreadAllocator();
    void* scratch = MallocWithLabel(64, 16, kMemTempAlloc);
    FillPattern(scratch, 64, 3);
    void* job = ReallocWithLabel(scratch, 128, 16, kMemTempJobAlloc);
    EXPECT_TRUE(registry.GetAllocator(kMemTempJobAlloc)->Contains(job));
    EXPECT_TRUE(HasPattern(job, 64, 3));
    EXPECT_TRUE(stack->IsEmpty());
    void* regular = ReallocWithLabel(job, 200, 16, kMemDefault);
    EXPECT_TRUE(registry.GetAllocator(kMemDefault)->Contains(regular));
    EXPECT_EQ(registry.GetAllocator(kMemTempJobAlloc)->GetAllocatedMemorySize(), 0u);
    void* back = ReallocWithLabel(regular, 256, 16, kMemTempAlloc);
    EXPECT_TRUE(stack->IsInBlock(back));
    EXPECT_TRUE(HasPattern(back, 64, 3));
    FreeWithLabel(back, kMemTempAlloc);
    EXPECT_TRUE(stack->IsEmpty());
}

// The scratch entry points bump the thread's stack for every size and alignment, count each
// block, overflow what does not fit into the fallback label and hand foreign blocks to their owner.
TEST_F(AllocatorRegistryActive, ScratchEntryPointsBumpTheStackAndCountEveryBlock)
{
    StackAllocator* stack = registry.GetTLSAllocator()->GetThreadAllocator();
    ASSERT_NE(stack, nullptr);
    BaseAllocator* fallback = registry.GetAllocator(stack->GetFallbackLabel());
    const size_t sizes[] = {0, 1, 15, 16, 17, 255, 4096, AllocatorRegistry::kMainThreadBlockSize};
    const size_t alignments[] = {1, 8, 16, 32, 64};
    for (size_t size : sizes)
    {
        for (size_t alignment : alignments)
        {
            SCOPED_TRACE(testing::Message() << "size " << size << " alignment " << alignment);
            const size_t stored = size == 0 ? 1 : size;
            const bool fits = size < stack->GetBlockSize();
            void* below = MallocWithLabel(40, 16, kMemTempAlloc);
            ASSERT_TRUE(stack->IsInBlock(below));
            FillPattern(below, 40, 5);
            const size_t bytes = stack->GetAllocatedMemorySize();
            const size_t blocks = stack->GetNumberOfAllocations();
            const size_t bookkeeping = stack->GetBookkeepingMemorySize();
            void* ptr = MallocWithLabel(size, alignment, kMemTempAlloc);
            ASSERT_NE(ptr, nullptr);
            EXPECT_TRUE(IsAligned(ptr, EffectiveAlignment(alignment)));
            EXPECT_EQ(stack->IsInBlock(ptr), fits);
            EXPECT_EQ(fallback->Contains(ptr), !fits);
            EXPECT_EQ(stack->GetOverflowBytes() != 0, !fits);
            if (fits)
            {
                // The block sits on the one below: its header, then its alignment's padding at most.
                const uintptr_t next = reinterpret_cast<uintptr_t>(below) + 48;
                EXPECT_GE(reinterpret_cast<uintptr_t>(ptr), next + StackAllocator::kHeaderSize);
                EXPECT_LT(reinterpret_cast<uintptr_t>(ptr), next + StackAllocator::kHeaderSize + EffectiveAlignment(alignment));
                EXPECT_EQ(stack->GetPtrSize(ptr), stored);
                EXPECT_EQ(stack->GetAllocatedMemorySize(), bytes + stored);
                EXPECT_EQ(stack->GetNumberOfAllocations(), blocks + 1);
                EXPECT_EQ(stack->GetBookkeepingMemorySize(), bookkeeping + StackAllocator::kHeaderSize);
                EXPECT_GE(stack->GetPeakAllocatedMemorySize(), bytes + stored);
            }
            FillPattern(ptr, stored, unsigned(size + alignment));
            EXPECT_TRUE(HasPattern(below, 40, 5));
            FreeWithLabel(ptr, kMemTempAlloc);
            EXPECT_EQ(stack->GetOverflowBytes(), 0u);
            EXPECT_EQ(stack->GetAllocatedMemorySize(), bytes);
            EXPECT_EQ(stack->GetNumberOfAllocations(), blocks);
            EXPECT_EQ(stack->GetBookkeepingMemorySize(), bookkeeping);
            FreeWithLabel(below, kMemTempAlloc);
            EXPECT_TRUE(stack->IsEmpty());
        }
    }
    // A block of another allocator freed under the scratch label reaches its owner; null is ignored.
    BaseAllocator* defaultAllocator = registry.GetAllocator(kMemDefault);
    const size_t defaultBlocks = defaultAllocator->GetNumberOfAllocations();
    void* foreign = MallocWithLabel(100, 16, kMemDefault);
    FreeWithLabel(foreign, kMemTempAlloc);
    FreeWithLabel(nullptr, kMemTempAlloc);
    EXPECT_EQ(defaultAllocator->GetNumberOfAllocations(), defaultBlocks);
    EXPECT_TRUE(stack->IsEmpty());
}

TEST_F(AllocatorRegistryActive, ScratchMemoryWithoutAThreadStackComesFromTheDefaultAllocator)
{
    BaseAllocator* defaultAllocator = registry.GetAllocator(kMemDefault);
    const size_t before = defaultAllocator->GetNumberOfAllocations();
    std::thread([&] {
        void* block = MallocWithLabel(100, 16, kMemTempAlloc);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(defaultAllocator->Contains(block));
        FreeWithLabel(block, kMemTempAlloc);
    }).join();
    EXPECT_EQ(defaultAllocator->GetNumberOfAllocations(), before);
}

TEST_F(AllocatorRegistryActive, ThreadsGetTheirOwnScratchStacks)
{
    StackAllocator* mainStack = registry.GetTLSAllocator()->GetThreadAllocator();
    ASSERT_NE(mainStack, nullptr);
    EXPECT_EQ(mainStack->GetBlockSize(), AllocatorRegistry::kMainThreadBlockSize);
    EXPECT_EQ(mainStack->GetFallbackLabel(), kMemTempJobAlloc);
    std::thread([&] {
        GetAllocatorRegistry().ThreadInitialize(0);
        StackAllocator* stack = registry.GetTLSAllocator()->GetThreadAllocator();
        ASSERT_NE(stack, nullptr);
        EXPECT_NE(stack, mainStack);
        EXPECT_EQ(stack->GetBlockSize(), AllocatorRegistry::kThreadBlockSize);
        EXPECT_EQ(stack->GetFallbackLabel(), kMemTempOverflow);
        void* block = MallocWithLabel(100, 16, kMemTempAlloc);
        EXPECT_TRUE(stack->IsInBlock(block));
        FreeWithLabel(block, kMemTempAlloc);
        GetAllocatorRegistry().SetTempAllocatorBlockSize(256 * 1024);
        EXPECT_EQ(stack->GetBlockSize(), 256u * 1024);
        GetAllocatorRegistry().ThreadCleanup();
        EXPECT_EQ(registry.GetTLSAllocator()->GetThreadAllocator(), nullptr);
    }).join();
    EXPECT_TRUE(registry.IsActive());
    EXPECT_EQ(registry.GetAllocator(kMemManager)->GetNumberOfAllocations(), 1u);
}

TEST_F(AllocatorRegistryActive, ScratchBlockFreedOnAnotherThreadIsCaught)
{
    StackAllocator* mainStack = registry.GetTLSAllocator()->GetThreadAllocator();
    void* block = MallocWithLabel(256, 16, kMemTempAlloc);
    FillPattern(block, 256, 7);
    for (bool withStack : {true, false})
    {
        ConsoleCapture capture;
        std::thread([&] {
            if (withStack)
                GetAllocatorRegistry().ThreadInitialize(0);
            FreeWithLabel(block, kMemTempAlloc);
            if (withStack)
                GetAllocatorRegistry().ThreadCleanup();
        }).join();
        EXPECT_EQ(capture.Count("freed on a thread that does not own it"), 1);
        EXPECT_FALSE(mainStack->IsEmpty());
        EXPECT_TRUE(HasPattern(block, 256, 7));
    }
    FreeWithLabel(block, kMemTempAlloc);
    EXPECT_TRUE(mainStack->IsEmpty());
}

TEST_F(AllocatorRegistryActive, FailingRequestWithMayFailOptionWritesNothing)
{
    ScopedTestHeap heap;
    heap.FailAll(true);
    ConsoleCapture capture;
    EXPECT_EQ(MallocWithLabel(100, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
    EXPECT_EQ(MallocWithLabel(100, 16, kMemNewDelete, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
    EXPECT_EQ(capture.GetText(), "");
}

TEST_F(AllocatorRegistryActive, OutOfMemoryReportThroughAFailingHeap)
{
    void* live = MallocWithLabel(1000, 16, kMemDefault);
    ScopedTestHeap heap;
    heap.FailAll(true);
    ConsoleCapture capture;
    EXPECT_EQ(MallocWithLabel(100, 32, kMemDefault, 0, "Renderer.cpp", 42), nullptr);
    const std::string text = capture.GetText();
    const std::string expectedHead =
        "Could not allocate memory: System out of memory!\n"
        "Trying to allocate: 100B with 32 alignment. MemoryLabel: Default\n"
        "Allocation happend at: Line:42 in Renderer.cpp\n"
        "Memory overview\n\n";
    ASSERT_EQ(text.compare(0, expectedHead.size(), expectedHead), 0) << text;
    // The report's own text lives on the scratch stack while it is written, so that line is
    // checked by name only.
    EXPECT_EQ(capture.Count("[ ALLOC_TEMP_THREAD ] used: "), 2);
    for (int i = 0; i + 1 < registry.GetAllocatorCount(); ++i)
    {
        BaseAllocator* allocator = registry.GetRegisteredAllocator(i);
        char line[256];
        std::snprintf(line, sizeof(line), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                      allocator->GetAllocatedMemorySize(), allocator->GetPeakAllocatedMemorySize(),
                      allocator->GetTotalUsedSize());
        EXPECT_EQ(capture.Count(line), 2) << line;
    }
    EXPECT_EQ(capture.Count("[ ALLOC_FALLBACK ]"), 0);
    // Once on the console, once as a logged error.
    EXPECT_EQ(capture.Count("Could not allocate memory: System out of memory!"), 2);
    EXPECT_EQ(capture.GetErrorCount(), 1);
    heap.FailAll(false);
    FreeWithLabel(live, kMemDefault);
}

// The heap labels' usual requests fail like any other: reported with the label and the effective
// alignment, or silently with the may-fail option; nothing is counted.
TEST_F(AllocatorRegistryActive, OutOfMemoryOfAHeapLabelsUsualRequest)
{
    struct Case
    {
        MemoryLabel label;
        size_t alignment;
        const char* head;
    };
    const Case cases[] = {
        {kMemDefault, 16, "Trying to allocate: 100B with 16 alignment. MemoryLabel: Default\n"},
        {kMemBaseObject, 1, "Trying to allocate: 100B with 16 alignment. MemoryLabel: BaseObject\n"},
        {kMemTexture, 8, "Trying to allocate: 100B with 16 alignment. MemoryLabel: Texture\n"},
    };
    ScopedTestHeap heap;
    heap.FailAll(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "label " << c.label);
        BaseAllocator* allocator = registry.GetAllocator(c.label);
        const size_t blocks = allocator->GetNumberOfAllocations();
        {
            ConsoleCapture capture;
            EXPECT_EQ(MallocWithLabel(100, c.alignment, c.label, 0, "Mesh.cpp", 7), nullptr);
            EXPECT_EQ(capture.Count(c.head), 2);
            EXPECT_EQ(capture.Count("Allocation happend at: Line:7 in Mesh.cpp\n"), 2);
            EXPECT_EQ(capture.GetErrorCount(), 1);
        }
        {
            ConsoleCapture capture;
            EXPECT_EQ(MallocWithLabel(100, c.alignment, c.label, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
            EXPECT_EQ(capture.GetText(), "");
        }
        EXPECT_EQ(allocator->GetNumberOfAllocations(), blocks);
    }
}

TEST_F(AllocatorRegistryActive, OutOfMemoryReportDoesNotRecurseWhenItsOwnTextCannotBeHad)
{
    // A thread without a scratch stack: the report's text would come from the failing heap too.
    ScopedTestHeap heap;
    heap.FailAll(true);
    ConsoleCapture capture;
    std::thread([] { EXPECT_EQ(MallocWithLabel(100, 16, kMemDefault, 0, "Audio.cpp", 7), nullptr); }).join();
    EXPECT_EQ(capture.GetText(),
              "Could not allocate memory: System out of memory!\n"
              "Trying to allocate: 100B with 16 alignment. MemoryLabel: Default\n"
              "Allocation happend at: Line:7 in Audio.cpp\n");
}

TEST_F(AllocatorRegistryActive, OutOfMemoryReportNamesTheLabel)
{
    {
        ConsoleCapture capture;
        EXPECT_EQ(MallocWithLabel(10, 16, kMemLabelCount + 3), nullptr);
        EXPECT_EQ(capture.Count("MemoryLabel: Custom\n"), 2);
    }
    {
        // Scratch memory that neither the stack nor its overflow can hold is retried as label 3.
        ScopedTestHeap heap;
        heap.FailAll(true);
        ConsoleCapture capture;
        EXPECT_EQ(MallocWithLabel(4 * 1024 * 1024, 16, kMemTempAlloc), nullptr);
        EXPECT_GE(capture.Count("MemoryLabel: TempOverflow\n"), 2);
        EXPECT_EQ(capture.Count("MemoryLabel: TempAlloc\n"), 0);
    }
}

TEST_F(AllocatorRegistryActive, TotalsFollowTheAllocators)
{
    const size_t allocated = registry.GetTotalAllocatedMemory();
    const size_t reserved = registry.GetTotalReservedMemory();
    void* block = MallocWithLabel(100000, 16, kMemTexture);
    EXPECT_GE(registry.GetTotalAllocatedMemory(), allocated + 100000);
    EXPECT_GE(registry.GetTotalReservedMemory(), reserved + 100000);
    FreeWithLabel(block, kMemTexture);
    EXPECT_EQ(registry.GetTotalAllocatedMemory(), allocated);
}

namespace
{
struct ThrowingObject
{
    explicit ThrowingObject(bool fail)
    {
        if (fail)
            throw std::runtime_error("constructor failed");
    }
    int value = 5;
};
}

TEST_F(AllocatorRegistryActive, LabelledObjectsGiveTheirBlockBackWhenConstructionThrows)
{
    BaseAllocator* gameObject = registry.GetAllocator(kMemBaseObject);
    ThrowingObject* object = NewObjectWithLabel<ThrowingObject>(kMemBaseObject, false);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->value, 5);
    EXPECT_EQ(gameObject->GetNumberOfAllocations(), 1u);
    DeleteObjectWithLabel(object, kMemBaseObject);
    EXPECT_THROW(NewObjectWithLabel<ThrowingObject>(kMemBaseObject, true), std::runtime_error);
    EXPECT_EQ(gameObject->GetNumberOfAllocations(), 0u);
}

TEST_F(AllocatorRegistryActive, OnlyOneThreadAllocatorInstance)
{
    ConsoleCapture capture;
    {
        TLSAllocator<StackAllocator> second("second");
    }
    EXPECT_EQ(capture.Count("Only one instance of the TLS allocator is allowed because of TLS implementation"), 1);
}

TEST_F(AllocatorRegistryActive, ShutDownReportsLiveJobMemoryOnce)
{
    void* job = MallocWithLabel(64, 16, kMemTempJobAlloc);
    ConsoleCapture capture;
    registry.FrameMaintenance(true);
    registry.FrameMaintenance(true);
    EXPECT_EQ(capture.Count("There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance"), 1);
    FreeWithLabel(job, kMemTempJobAlloc);
}

namespace
{
// Each thread takes and frees blocks under a mix of labels and checks their bytes; blocks of the
// shared labels are handed to the next thread to free.
void RunMixedLabelThreads(bool threadAllocators, int threadCount)
{
    const MemoryLabel labels[] = {kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemNewDelete, kMemBaseObject, kMemTexture, kMemString};
    std::atomic<int> failures{0};
    std::mutex handoffMutex;
    std::vector<std::pair<void*, MemoryLabel>> handoff;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
    {
        threads.emplace_back([&, t] {
            if (threadAllocators)
                GetAllocatorRegistry().ThreadInitialize(0);
            std::mt19937 random(t + 17);
            struct Live
            {
                void* ptr;
                size_t size;
                MemoryLabel label;
                unsigned seed;
            };
            std::vector<Live> live;
            for (int i = 0; i < 2000; ++i)
            {
                if (live.size() < 24 && (random() % 3 != 0 || live.empty()))
                {
                    const MemoryLabel label = labels[random() % 7];
                    const size_t size = 1 + random() % (random() % 40 == 0 ? 100000 : 500);
                    void* ptr = MallocWithLabel(size, 16, label);
                    if (ptr == nullptr)
                    {
                        ++failures;
                        continue;
                    }
                    const unsigned seed = unsigned(t * 10000 + i);
                    FillPattern(ptr, size, seed);
                    live.push_back({ptr, size, label, seed});
                }
                else
                {
                    const size_t index = random() % live.size();
                    Live entry = live[index];
                    live[index] = live.back();
                    live.pop_back();
                    if (!HasPattern(entry.ptr, entry.size, entry.seed))
                        ++failures;
                    if (random() % 4 == 0)
                    {
                        void* resized = ReallocWithLabel(entry.ptr, entry.size * 2, 16, entry.label);
                        if (resized == nullptr || !HasPattern(resized, entry.size, entry.seed))
                            ++failures;
                        entry.ptr = resized;
                    }
                    if (entry.label != kMemTempAlloc && random() % 2 == 0)
                    {
                        std::lock_guard<std::mutex> lock(handoffMutex);
                        handoff.emplace_back(entry.ptr, entry.label);
                    }
                    else
                        FreeWithLabel(entry.ptr, entry.label);
                }
                std::pair<void*, MemoryLabel> foreign{nullptr, 0};
                {
                    std::lock_guard<std::mutex> lock(handoffMutex);
                    if (!handoff.empty())
                    {
                        foreign = handoff.back();
                        handoff.pop_back();
                    }
                }
                FreeWithLabel(foreign.first, foreign.second);
            }
            for (const Live& entry : live)
            {
                if (!HasPattern(entry.ptr, entry.size, entry.seed))
                    ++failures;
                FreeWithLabel(entry.ptr, entry.label);
            }
            if (threadAllocators)
                GetAllocatorRegistry().ThreadCleanup();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (auto& entry : handoff)
        FreeWithLabel(entry.first, entry.second);
    EXPECT_EQ(failures.load(), 0);
}
}

TEST(AllocatorRegistryFallbackConcurrency, ThreadsShareTheFallbackBeforeActivation)
{
    BaseAllocator* fallback = GetAllocatorRegistry().GetFallbackAllocator();
    const size_t blocks = fallback->GetNumberOfAllocations();
    RunMixedLabelThreads(false, 8);
    EXPECT_EQ(fallback->GetNumberOfAllocations(), blocks);
    EXPECT_TRUE(fallback->CheckIntegrity());
}

class AllocatorRegistryConcurrency : public ActiveRegistryTest
{
};

// Eight threads free each other's heap blocks under labels of other allocators while they take
// their own: every free is declined by the label's allocator and reaches the owner, and every
// allocator's figures come back exactly to where they started.
TEST_F(AllocatorRegistryConcurrency, ThreadsFreeEachOthersHeapBlocksUnderOtherAllocatorsLabels)
{
    const MemoryLabel labels[] = {kMemDefault, kMemBaseObject, kMemTexture, kMemProfiler};
    const int kThreads = 8;
    const int kRounds = 200;
    const int kBlocks = 32;
    std::vector<BaseAllocator*> allocators;
    std::vector<size_t> bytes, blocks;
    for (MemoryLabel label : labels)
    {
        allocators.push_back(registry.GetAllocator(label));
        bytes.push_back(allocators.back()->GetAllocatedMemorySize());
        blocks.push_back(allocators.back()->GetNumberOfAllocations());
    }
    struct Block
    {
        void* ptr;
        int labelIndex;
        unsigned seed;
    };
    std::vector<std::vector<Block>> mailboxes(kThreads);
    std::vector<std::mutex> mailboxMutexes(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            GetAllocatorRegistry().ThreadInitialize(0);
            std::mt19937 random(unsigned(t) + 101);
            for (int round = 0; round < kRounds; ++round)
            {
                std::vector<Block> made;
                for (int i = 0; i < kBlocks; ++i)
                {
                    const int labelIndex = int(random() % 4);
                    const size_t size = 1 + random() % 300;
                    void* ptr = MallocWithLabel(size, 16, labels[labelIndex]);
                    if (ptr == nullptr)
                    {
                        ++failures;
                        continue;
                    }
                    const unsigned seed = unsigned(t * 100000 + round * 100 + i);
                    FillPattern(ptr, 1, seed);
                    made.push_back({ptr, labelIndex, seed});
                }
                {
                    std::lock_guard<std::mutex> lock(mailboxMutexes[(t + 1) % kThreads]);
                    auto& box = mailboxes[(t + 1) % kThreads];
                    box.insert(box.end(), made.begin(), made.end());
                }
                std::vector<Block> received;
                {
                    std::lock_guard<std::mutex> lock(mailboxMutexes[t]);
                    received.swap(mailboxes[t]);
                }
                for (const Block& block : received)
                {
                    if (!HasPattern(block.ptr, 1, block.seed))
                        ++failures;
                    FreeWithLabel(block.ptr, labels[(block.labelIndex + 1 + random() % 3) % 4]);
                }
            }
            GetAllocatorRegistry().ThreadCleanup();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (auto& box : mailboxes)
        for (const Block& block : box)
            FreeWithLabel(block.ptr, labels[(block.labelIndex + 2) % 4]);
    EXPECT_EQ(failures.load(), 0);
    for (size_t i = 0; i < allocators.size(); ++i)
    {
        EXPECT_EQ(allocators[i]->GetAllocatedMemorySize(), bytes[i]) << allocators[i]->GetName();
        EXPECT_EQ(allocators[i]->GetNumberOfAllocations(), blocks[i]) << allocators[i]->GetName();
    }
}

TEST_F(AllocatorRegistryConcurrency, EngineThreadsWithTheirOwnStacks)
{
    std::atomic<bool> running{true};
    std::thread frames([&] {
        while (running.load())
        {
            GetAllocatorRegistry().FrameMaintenance(false);
            std::this_thread::yield();
        }
    });
    RunMixedLabelThreads(true, 8);
    running = false;
    frames.join();
    for (int i = 0; i < registry.GetAllocatorCount(); ++i)
    {
        BaseAllocator* allocator = registry.GetRegisteredAllocator(i);
        if (allocator == registry.GetAllocator(kMemManager) || allocator == registry.GetTLSAllocator())
            continue;
        EXPECT_EQ(allocator->GetAllocatedMemorySize(), 0u) << allocator->GetName();
    }
}
