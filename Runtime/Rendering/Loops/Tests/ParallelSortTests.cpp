#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/Materials/Material.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/Rendering/Loops/RenderObjectSorting.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

namespace
{
class SortJobSystem
{
public:
    explicit SortJobSystem(int workers) : m_Processors(workers + 1) { CreateJobSystem(); }
    ~SortJobSystem() { DestroyJobSystem(); }

private:
    ScopedProcessorCount m_Processors;
};

// A few shaders and materials to draw instance identifiers from, and random records whose keys
// repeat often, so that every key of an order gets to decide somewhere.
class SortFixtureObjects
{
public:
    SortFixtureObjects()
    {
        EnsureClassRegistry();
        for (int i = 0; i < 3; ++i)
            shaders.push_back(static_cast<Shader*>(
                Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault)));
        for (int i = 0; i < 5; ++i)
            materials.push_back(static_cast<Material*>(
                Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    }
    ~SortFixtureObjects()
    {
        for (Material* m : materials)
            Object::DeleteObjectNow(m);
        for (Shader* s : shaders)
            Object::DeleteObjectNow(s);
    }

    std::vector<RenderObjectData> Records(size_t count, std::mt19937& rng) const
    {
        static const float kDistances[] = {-0.5f, -1.0f, -1.5f, -3.0f, -40.0f, -1000.0f};
        std::vector<RenderObjectData> records(count);
        for (RenderObjectData& r : records)
        {
            r = {};
            r.sortingKey = rng() % 3 == 0 ? 0x80018000u : 0x80008000u;
            r.queue = int16_t(rng() % 2 == 0 ? 2000 : 2450);
            r.lightmapIndices = rng() % 3 == 0 ? 0xFFFFFFFFu : 0xFFFF0000u | (rng() % 2);
            r.staticBatchKey = rng() % 4 == 0 ? 0x80000001u : rng() % 2;
            r.material = materials[rng() % materials.size()];
            r.shader = shaders[rng() % shaders.size()];
            r.sortDistance = kDistances[rng() % 6];
            r.secondarySortValue = uint16_t(rng() % 3);
            r.materialIndex = uint16_t(rng() % 2);
        }
        return records;
    }

    std::vector<Shader*> shaders;
    std::vector<Material*> materials;
};

std::vector<ForwardPassEntry> PassEntries(size_t count, std::mt19937& rng)
{
    // Objects draw one or two passes, the first flagged.
    std::vector<ForwardPassEntry> entries;
    for (int32_t object = 0; entries.size() < count; ++object)
    {
        const bool twoPasses = rng() % 2 == 0;
        entries.push_back({nullptr, object, ForwardPassEntry::kFirstPass | (twoPasses ? uint32_t(ForwardPassEntry::kMultiPass) : 0u)});
        if (twoPasses && entries.size() < count)
            entries.push_back({nullptr, object, ForwardPassEntry::kMultiPass | 1u});
    }
    std::shuffle(entries.begin(), entries.end(), rng);
    return entries;
}

// A list of one order with its stable-sorted copy, the reference every sort of the list must match.
template <class Order>
struct ReferenceSortedList
{
    ReferenceSortedList(std::vector<typename Order::Element> elements, const typename Order::Context& context,
                        const char* what)
        : input(std::move(elements)), expected(input), context(context), what(what)
    {
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const auto& a, const auto& b) { return Order::Less(a, b, context); });
    }

    // Sorts a copy, so the same list and reference serve every job system.
    void ExpectParallelSortMatches() const
    {
        std::vector<typename Order::Element> elements = input;
        JobGroupHandle fence = SortRenderObjects<Order>(elements.data(), elements.data() + elements.size(), context);
        // A list short enough to be sorted whole on this thread leaves no job to wait for.
        if (elements.size() <= size_t(kParallelSortInsertionLimit))
        {
            EXPECT_TRUE(fence.IsEmpty()) << what << ": " << elements.size() << " elements";
        }
        WaitForJobGroup(fence);
        for (size_t i = 0; i < elements.size(); ++i)
        {
            const bool same = !Order::Less(elements[i], expected[i], context) && !Order::Less(expected[i], elements[i], context);
            if (!same)
            {
                ADD_FAILURE() << what << ": element " << i << " of " << elements.size() << " out of order";
                return;
            }
        }
    }

    std::vector<typename Order::Element> input;
    std::vector<typename Order::Element> expected;
    typename Order::Context context;
    const char* what;
};

// Sizes around every threshold (31/32 elements, 64, the job-slot steps, the smallest part handed
// to a worker) and a spread up to 2000.
std::vector<size_t> SortSizes()
{
    std::vector<size_t> sizes;
    for (size_t n = 0; n <= 70; ++n)
        sizes.push_back(n);
    for (size_t n = 127; n <= 2000; n += 97)
        sizes.push_back(n);
    sizes.push_back(511);
    sizes.push_back(512);
    sizes.push_back(2000);
    const size_t minJobPart = kParallelSortMinJobPart;
    for (size_t n : {minJobPart - 1, minJobPart, 2 * minJobPart + 1, size_t(20000)})
        sizes.push_back(n);
    return sizes;
}

// Lists of n elements for every order, back to front and front to back, with their references.
class SortWorkload
{
public:
    SortWorkload(const SortFixtureObjects& objects, size_t n, std::mt19937& rng)
    {
        for (bool frontToBack : {false, true})
        {
            const std::vector<RenderObjectData> records = objects.Records(n, rng);
            const RenderObjectSortContext recordContext{frontToBack};
            m_Deferred.emplace_back(records, recordContext, "deferred shading");
            m_Legacy.emplace_back(records, recordContext, "legacy deferred");

            const std::vector<ForwardPassEntry> entries = PassEntries(n, rng);
            // The forward contexts point into the owners: they stay in place for the workload's life.
            m_Owners.push_back(std::make_unique<std::vector<RenderObjectData>>(objects.Records(n, rng)));
            const ForwardSortContext forwardContext{m_Owners.back()->data(), frontToBack};
            m_ForwardOpaque.emplace_back(entries, forwardContext, "forward opaque");
            m_ForwardTransparent.emplace_back(entries, forwardContext, "forward transparent");
        }

        std::vector<ReplacementPassEntry> replacement(n);
        std::vector<DepthPassEntry> depth(n);
        std::vector<ShadowCasterSortEntry> casters(n);
        for (size_t i = 0; i < n; ++i)
        {
            replacement[i] = {uint32_t(rng() % 8) << 27, int32_t(i), 0, nullptr, 0, 0.0f,
                              rng() % 2 == 0 ? 0x80008000u : 0x7FFF8000u, int32_t(rng() % 3) - 1};
            depth[i] = {uint32_t(rng() % 16) << 4 | (uint32_t(rng() % 2) << 31), int32_t(i), 0, nullptr, 0, 0.0f};
            casters[i] = {uint32_t(rng() % 5), uint32_t(rng() % 3) | (uint32_t(rng() % 2) << 31), int32_t(i), 0};
        }
        m_Replacement.emplace_back(std::move(replacement), ReplacementPassSortOrder::Context{}, "replacement");
        m_Depth.emplace_back(std::move(depth), DepthPassSortOrder::Context{}, "depth");
        m_Casters.emplace_back(std::move(casters), ShadowCasterSortOrder::Context{}, "shadow casters");
    }

    // Sorts every list with the current job system.
    void ExpectParallelSortsMatch() const
    {
        for (size_t i = 0; i < m_Deferred.size(); ++i)
        {
            m_Deferred[i].ExpectParallelSortMatches();
            m_Legacy[i].ExpectParallelSortMatches();
            m_ForwardOpaque[i].ExpectParallelSortMatches();
            m_ForwardTransparent[i].ExpectParallelSortMatches();
        }
        m_Replacement[0].ExpectParallelSortMatches();
        m_Depth[0].ExpectParallelSortMatches();
        m_Casters[0].ExpectParallelSortMatches();
    }

private:
    std::vector<std::unique_ptr<std::vector<RenderObjectData>>> m_Owners;
    std::vector<ReferenceSortedList<DeferredShadingSortOrder>> m_Deferred;
    std::vector<ReferenceSortedList<LegacyDeferredSortOrder>> m_Legacy;
    std::vector<ReferenceSortedList<ForwardOpaqueSortOrder>> m_ForwardOpaque;
    std::vector<ReferenceSortedList<ForwardTransparentSortOrder>> m_ForwardTransparent;
    std::vector<ReferenceSortedList<ReplacementPassSortOrder>> m_Replacement;
    std::vector<ReferenceSortedList<DepthPassSortOrder>> m_Depth;
    std::vector<ReferenceSortedList<ShadowCasterSortOrder>> m_Casters;
};
} // namespace

TEST(ParallelSort, MaxJobsFollowsTheFloorOfLog2)
{
    struct Case
    {
        size_t count;
        int jobs;
    };
    const Case cases[] = {{0, 0},   {1, 0},   {40, 0},  {63, 0},  {64, 1},      {127, 1},        {128, 2},
                          {255, 2}, {256, 3}, {511, 3}, {512, 4}, {600, 4},     {65535, 4},      {65536, 4},
                          {100000, 4}, {size_t(1) << 40, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(ParallelSortMaxJobs(c.count), c.jobs) << c.count;
}

TEST(ParallelSort, JobSlotsGrowWithTheListPastTheLog2Count)
{
    struct Case
    {
        size_t count;
        int slots;
    };
    const size_t part = kParallelSortMinJobPart;
    const Case cases[] = {{0, 0},           {63, 0},           {64, 1},         {512, 4},
                          {5 * part - 1, 4}, {5 * part, 5},     {10 * part, 10}, {16 * part - 1, 15},
                          {16 * part, 16},  {100000, 16},      {size_t(1) << 40, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(ParallelSortJobSlots(c.count), c.slots) << c.count;
}

TEST(ParallelSort, ExhaustedBudgetEndsInHeapSortWithTheSameOrder)
{
    // Three distinct keys among 700 elements; a budget of 0 or 1 leaves the range to heap sort.
    std::mt19937 rng(11);
    for (size_t budget : {size_t(0), size_t(1), size_t(3)})
    {
        std::vector<DepthPassEntry> elements(700);
        for (size_t i = 0; i < elements.size(); ++i)
            elements[i] = {uint32_t(rng() % 3), int32_t(i), 0, nullptr, 0, 0.0f};
        std::vector<DepthPassEntry> expected = elements;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const DepthPassEntry& a, const DepthPassEntry& b) { return a.sortKey < b.sortKey; });
        ParallelQuickSort<DepthPassSortOrder>(nullptr, elements.data(), elements.data() + elements.size(), budget);
        for (size_t i = 0; i < elements.size(); ++i)
            ASSERT_EQ(elements[i].sortKey, expected[i].sortKey) << "budget " << budget << " at " << i;
    }
}

TEST(ParallelSort, KeyPrecedenceOfTheOrders)
{
    SortFixtureObjects objects;
    RenderObjectData base = {};
    base.sortingKey = 0x80008000u;
    base.queue = 2000;
    base.material = objects.materials[0];
    base.shader = objects.shaders[0];
    base.sortDistance = -2.0f;

    // Forward opaque: the first-pass flag outranks the material, the pass index ranks below it.
    RenderObjectData other = base;
    other.material = objects.materials[1];
    const bool firstMaterialLower = objects.materials[0]->GetInstanceID() < objects.materials[1]->GetInstanceID();
    const RenderObjectData pair[] = {base, other};
    const ForwardSortContext forward{pair, false};
    const ForwardPassEntry secondPassOfLower = {nullptr, firstMaterialLower ? 0 : 1, ForwardPassEntry::kMultiPass | 1u};
    const ForwardPassEntry firstPassOfHigher = {nullptr, firstMaterialLower ? 1 : 0, ForwardPassEntry::kFirstPass | 0u};
    EXPECT_TRUE(ForwardOpaqueSortOrder::Less(firstPassOfHigher, secondPassOfLower, forward));
    EXPECT_FALSE(ForwardOpaqueSortOrder::Less(secondPassOfLower, firstPassOfHigher, forward));
    const ForwardPassEntry pass1OfLower = {nullptr, firstMaterialLower ? 0 : 1, 1u};
    const ForwardPassEntry pass0OfHigher = {nullptr, firstMaterialLower ? 1 : 0, 0u};
    EXPECT_TRUE(ForwardOpaqueSortOrder::Less(pass1OfLower, pass0OfHigher, forward));

    // Static-batch keys descend as signed numbers: 0x80000001 is negative and goes last.
    RenderObjectData batched = base, unbatched = base, wide = base;
    batched.staticBatchKey = 5;
    wide.staticBatchKey = 0x80000001u;
    const RenderObjectSortContext backToFront{false};
    EXPECT_TRUE(DeferredShadingSortOrder::Less(batched, unbatched, backToFront));
    EXPECT_TRUE(DeferredShadingSortOrder::Less(unbatched, wide, backToFront));

    // Front to back, only the distance's top byte orders records ahead of the lightmap:
    // -2 and -3 share it, -0.5 does not.
    RenderObjectData near = base, far = base, farther = base;
    near.sortDistance = -0.5f;
    near.lightmapIndices = 1;
    far.sortDistance = -2.0f;
    farther.sortDistance = -3.0f;
    farther.lightmapIndices = 1;
    const RenderObjectSortContext frontToBack{true};
    EXPECT_TRUE(DeferredShadingSortOrder::Less(near, far, frontToBack));
    EXPECT_FALSE(DeferredShadingSortOrder::Less(near, far, backToFront));
    EXPECT_TRUE(DeferredShadingSortOrder::Less(far, farther, frontToBack));

    // The legacy order breaks the last tie by the secondary sort value, highest first.
    RenderObjectData low = base, high = base;
    high.secondarySortValue = 7;
    EXPECT_TRUE(LegacyDeferredSortOrder::Less(high, low, backToFront));
    EXPECT_FALSE(DeferredShadingSortOrder::Less(high, low, backToFront));
}

class RenderObjectSortConcurrency : public ::testing::Test
{
protected:
    SortFixtureObjects objects;
};

TEST_F(RenderObjectSortConcurrency, MatchesStableSortForEveryOrderAndWorkerCount)
{
    for (int workers : {0, 2, 8})
    {
        SCOPED_TRACE(workers);
        SortJobSystem jobs(workers);
        std::mt19937 rng(uint32_t(17 + workers));
        for (size_t n : SortSizes())
        {
            SCOPED_TRACE(n);
            SortWorkload(objects, n, rng).ExpectParallelSortsMatch();
            if (HasFailure())
                return;
        }
    }
}

TEST_F(RenderObjectSortConcurrency, LargeListsMatchStableSort)
{
    // The references of 100000 elements cost as much as the sorts: one set serves every worker count.
    std::mt19937 rng(29);
    const SortWorkload workload(objects, 100000, rng);
    for (int workers : {0, 2, 8})
    {
        SCOPED_TRACE(workers);
        SortJobSystem jobs(workers);
        workload.ExpectParallelSortsMatch();
    }
}

// Handing parts to workers or sorting them here gives the same sequence, ties included, and a
// sort capped at no jobs leaves nothing to wait for.
TEST_F(RenderObjectSortConcurrency, CappedJobsGiveTheSameSequence)
{
    SortJobSystem jobs(3);
    std::mt19937 rng(23);
    for (size_t n : {size_t(33), size_t(600), size_t(5000), size_t(20000)})
    {
        const std::vector<RenderObjectData> owners = objects.Records(n, rng);
        const ForwardSortContext context{owners.data(), false};
        const std::vector<ForwardPassEntry> input = PassEntries(n, rng);
        std::vector<ForwardPassEntry> byJobs = input;
        JobGroupHandle byJobsFence = SortRenderObjects<ForwardOpaqueSortOrder>(byJobs.data(), byJobs.data() + n, context);
        WaitForJobGroup(byJobsFence);
        for (int maxJobs : {0, 1})
        {
            std::vector<ForwardPassEntry> capped = input;
            JobGroupHandle fence =
                SortRenderObjects<ForwardOpaqueSortOrder>(capped.data(), capped.data() + n, context, maxJobs);
            if (maxJobs == 0)
            {
                EXPECT_TRUE(fence.IsEmpty()) << n;
            }
            WaitForJobGroup(fence);
            for (size_t i = 0; i < n; ++i)
                ASSERT_TRUE(capped[i].objectIndex == byJobs[i].objectIndex && capped[i].flags == byJobs[i].flags)
                    << n << " elements, " << maxJobs << " jobs, at " << i;
        }
    }
}

// Whoever sorts a part, and however many parts go to workers, the sequence is the one the calling
// thread alone gives, ties included: random keys with repeats, all keys equal, presorted both ways
// and organ-pipe lists, at sizes around every slot step.
TEST_F(RenderObjectSortConcurrency, EveryJobCountGivesTheSequenceOfTheSortOnThisThread)
{
    const size_t part = kParallelSortMinJobPart;
    const size_t sizes[] = {part, 2 * part + 1, 5 * part - 1, 5 * part, 16 * part - 1, 16 * part};
    struct Shape
    {
        const char* name;
        uint32_t (*key)(size_t i, size_t n, std::mt19937& rng);
    };
    const Shape shapes[] = {
        {"random with repeats", [](size_t, size_t, std::mt19937& rng) { return uint32_t(rng() % 64); }},
        {"random", [](size_t, size_t, std::mt19937& rng) { return uint32_t(rng()); }},
        {"all equal", [](size_t, size_t, std::mt19937&) { return 7u; }},
        {"ascending", [](size_t i, size_t, std::mt19937&) { return uint32_t(i / 3); }},
        {"descending", [](size_t i, size_t n, std::mt19937&) { return uint32_t((n - i) / 3); }},
        {"organ pipe", [](size_t i, size_t n, std::mt19937&) { return uint32_t(i < n / 2 ? i : n - i); }},
    };
    struct List
    {
        const char* shape;
        std::vector<DepthPassEntry> input;
        std::vector<DepthPassEntry> here;
    };
    std::vector<List> lists;
    std::mt19937 rng(53);
    for (const Shape& shape : shapes)
        for (size_t n : sizes)
        {
            List list{shape.name, std::vector<DepthPassEntry>(n), {}};
            for (size_t i = 0; i < n; ++i)
                list.input[i] = {shape.key(i, n, rng), int32_t(i), 0, nullptr, 0, 0.0f};
            list.here = list.input;
            SortRenderObjects<DepthPassSortOrder>(list.here.data(), list.here.data() + n, {}, 0);
            std::vector<DepthPassEntry> expected = list.input;
            std::stable_sort(expected.begin(), expected.end(),
                             [](const DepthPassEntry& a, const DepthPassEntry& b) { return a.sortKey < b.sortKey; });
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(list.here[i].sortKey, expected[i].sortKey) << shape.name << ", " << n << " at " << i;
            lists.push_back(std::move(list));
        }
    for (int workers : {2, 14})
    {
        SortJobSystem jobs(workers);
        for (const List& list : lists)
            for (int maxJobs : {-1, 1, int(kParallelSortMaxSlots)})
            {
                const size_t n = list.input.size();
                std::vector<DepthPassEntry> elements = list.input;
                JobGroupHandle fence = SortRenderObjects<DepthPassSortOrder>(elements.data(), elements.data() + n, {}, maxJobs);
                WaitForJobGroup(fence);
                for (size_t i = 0; i < n; ++i)
                    ASSERT_EQ(elements[i].nodeIndex, list.here[i].nodeIndex)
                        << list.shape << ", " << n << " elements, " << workers << " workers, " << maxJobs
                        << " jobs, at " << i;
            }
    }
}

// The forward loop sorts its opaque entries through copied keys: the sequence must be the one the
// entry order gives, every tie and both distance modes included.
TEST_F(RenderObjectSortConcurrency, OpaqueSortThroughCopiedKeysGivesTheEntryOrdersSequence)
{
    std::mt19937 rng(41);
    for (bool frontToBack : {false, true})
        for (size_t n : {size_t(0), size_t(1), size_t(2), size_t(33), size_t(600), size_t(5000), size_t(20000)})
        {
            std::vector<RenderObjectData> owners = objects.Records(n, rng);
            // Negative queues, a missing shader (identifier 0) and zero distances of either sign too.
            for (size_t i = 0; i < n; i += 3)
            {
                owners[i].queue = int16_t(-owners[i].queue);
                owners[i].sortDistance = i % 2 == 0 ? 0.0f : -0.0f;
            }
            if (n > 1)
                owners[1].shader = nullptr;
            // Distances that compare unequal to everything, themselves included, and infinities:
            // the comparisons must still answer alike.
            for (size_t i = 0; i < n; i += 7)
                owners[i].sortDistance = i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                    : -std::numeric_limits<float>::infinity();
            // Hundreds of distinct key prefixes in the larger lists, not a handful.
            for (size_t i = 0; i < n; i += 5)
                owners[i].staticBatchKey = uint32_t(i % 997) * 0x01000193u;
            const ForwardSortContext context{owners.data(), frontToBack};
            const std::vector<ForwardPassEntry> input = PassEntries(n, rng);
            std::vector<ForwardPassEntry> expected = input, keyed = input;
            SortRenderObjects<ForwardOpaqueSortOrder>(expected.data(), expected.data() + n, context, 0);
            SortForwardOpaqueHere(keyed.data(), keyed.data() + n, context);
            for (size_t i = 0; i < n; ++i)
                ASSERT_TRUE(keyed[i].objectIndex == expected[i].objectIndex && keyed[i].flags == expected[i].flags)
                    << n << " elements, front to back " << frontToBack << ", at " << i;
        }
}

TEST_F(RenderObjectSortConcurrency, SortsWithoutAJobSystem)
{
    std::mt19937 rng(3);
    SortWorkload(objects, 1500, rng).ExpectParallelSortsMatch();
}
