#pragma once
// The in-place quicksort every drawing path sorts its work with: large parts go to job-system
// workers while the calling thread goes on, an exhausted depth budget falls back to heap sort and
// ranges of up to 31 elements end in insertion sort. An instance is an Order type:
//   typedef ... Element; typedef ... Context;
//   static bool Less(const Element& a, const Element& b, const Context& context);
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/JobSystem.h"

enum
{
    kParallelSortMaxJobs = 4,
    // Ranges of up to this many elements are left to insertion sort.
    kParallelSortInsertionLimit = 31,
    // Smaller parts are sorted where they were split: waking a worker and waiting for it costs
    // more than sorting them.
    kParallelSortMinJobPart = 4096,
    // Large lists may hand out more parts than kParallelSortMaxJobs. With four, the first split's
    // smaller half (up to half the list) was sorted by one worker, so a list of 100,000 sorted at
    // best about twice as fast as on one thread whatever the worker count.
    kParallelSortMaxSlots = 16,
};

// floor(log2(n)) - 5 clamped to [0, 4]: below 64 elements no job, from 512 on four.
int ParallelSortMaxJobs(size_t count);
// The parts a list of n elements may hand to workers by default: ParallelSortMaxJobs, or one per
// kParallelSortMinJobPart elements when that is more, at most kParallelSortMaxSlots.
int ParallelSortJobSlots(size_t count);

template <class Order> struct ParallelSortData
{
    typedef typename Order::Element Element;
    typedef typename Order::Context Context;

    struct Slot
    {
        ParallelSortData* data;
        Element* first;
        Element* end;
        size_t count;
        JobGroupHandle fence;
        // Set with release ordering once `fence` holds the slot's job; the finishing job reads it
        // with acquire ordering before it looks at the fence.
        std::atomic<int> published;
    };

    Slot slots[kParallelSortMaxSlots];
    std::atomic<int32_t> slotCounter;
    int32_t maxJobs;
    Context context;
};

namespace ParallelSortDetail
{
template <class Order>
inline bool Less(const typename Order::Element& a, const typename Order::Element& b,
                 const typename Order::Context& context)
{
    return Order::Less(a, b, context);
}

template <class Order>
void InsertionSort(typename Order::Element* first, typename Order::Element* end, const typename Order::Context& c)
{
    typedef typename Order::Element Element;
    for (Element* i = first + 1; i < end; ++i)
    {
        if (!Less<Order>(*i, *(i - 1), c))
            continue;
        Element value = std::move(*i);
        Element* j = i;
        do
        {
            *j = std::move(*(j - 1));
            --j;
        } while (j > first && Less<Order>(value, *(j - 1), c));
        *j = std::move(value);
    }
}

template <class Order>
void SiftDown(typename Order::Element* first, ptrdiff_t root, ptrdiff_t count, const typename Order::Context& c)
{
    for (;;)
    {
        ptrdiff_t child = root * 2 + 1;
        if (child >= count)
            return;
        if (child + 1 < count && Less<Order>(first[child], first[child + 1], c))
            ++child;
        if (!Less<Order>(first[root], first[child], c))
            return;
        std::swap(first[root], first[child]);
        root = child;
    }
}

template <class Order>
void HeapSort(typename Order::Element* first, typename Order::Element* end, const typename Order::Context& c)
{
    const ptrdiff_t count = end - first;
    for (ptrdiff_t i = count / 2 - 1; i >= 0; --i)
        SiftDown<Order>(first, i, count, c);
    for (ptrdiff_t last = count - 1; last > 0; --last)
    {
        std::swap(first[0], first[last]);
        SiftDown<Order>(first, 0, last, c);
    }
}

// Leaves the median of the three at b.
template <class Order>
void MedianToMiddle(typename Order::Element* a, typename Order::Element* b, typename Order::Element* c,
                    const typename Order::Context& context)
{
    if (Less<Order>(*b, *a, context))
        std::swap(*a, *b);
    if (Less<Order>(*c, *b, context))
    {
        std::swap(*b, *c);
        if (Less<Order>(*b, *a, context))
            std::swap(*a, *b);
    }
}

// Chooses the pivot, moves it to the last position and partitions around it; answers where the
// pivot ends.
template <class Order>
typename Order::Element* Partition(typename Order::Element* first, typename Order::Element* end,
                                   const typename Order::Context& c)
{
    typedef typename Order::Element Element;
    const ptrdiff_t n = end - first;
    Element* last = end - 1;
    Element* middle = first + n / 2;
    if (n > 64)
    {
        const ptrdiff_t step = n / 8;
        MedianToMiddle<Order>(first, first + step, first + 2 * step, c);
        MedianToMiddle<Order>(middle - step, middle, middle + step, c);
        MedianToMiddle<Order>(last - 2 * step, last - step, last, c);
        MedianToMiddle<Order>(first + step, middle, last - step, c);
    }
    else
    {
        MedianToMiddle<Order>(first, middle, last, c);
    }
    std::swap(*middle, *last);

    Element* i = first;
    Element* j = last - 1;
    for (;;)
    {
        // The pivot at `last` stops the forward scan.
        while (Less<Order>(*i, *last, c))
            ++i;
        while (j > i && Less<Order>(*last, *j, c))
            --j;
        if (i >= j)
            break;
        std::swap(*i, *j);
        ++i;
        --j;
    }
    std::swap(*i, *last);
    return i;
}
} // namespace ParallelSortDetail

template <class Order>
void ParallelQuickSort(ParallelSortData<Order>* data, typename Order::Element* first, typename Order::Element* end,
                       size_t budget);

template <class Order> void ParallelSortSlotJob(void* userData, uint32_t)
{
    typename ParallelSortData<Order>::Slot* slot = static_cast<typename ParallelSortData<Order>::Slot*>(userData);
    ParallelQuickSort<Order>(slot->data, slot->first, slot->end, slot->count);
}

// A slot is claimed only by the calling thread (before this job is scheduled) or by the job of a
// lower slot, so once the lower slots' jobs have ended a slot that is not published never will be.
template <class Order> void ParallelSortFinishJob(void* userData, uint32_t)
{
    ParallelSortData<Order>* data = static_cast<ParallelSortData<Order>*>(userData);
    for (int i = 0; i < kParallelSortMaxSlots; ++i)
    {
        if (data->slots[i].published.load(std::memory_order_acquire) != 0)
            WaitForJobGroup(data->slots[i].fence);
    }
    DeleteObjectWithLabel(data, kMemTempJobAlloc);
}

namespace ParallelSortDetail
{
template <class Order>
void SortPart(ParallelSortData<Order>* data, typename Order::Element* first, typename Order::Element* end)
{
    const size_t m = size_t(end - first);
    if (m >= kParallelSortMinJobPart && data != nullptr)
    {
        const int32_t claimed = data->slotCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
        if (claimed >= data->maxJobs)
        {
            data->slotCounter.store(data->maxJobs, std::memory_order_seq_cst);
        }
        else if (claimed >= 0)
        {
            typename ParallelSortData<Order>::Slot& slot = data->slots[claimed];
            slot.data = data;
            slot.first = first;
            slot.end = end;
            slot.count = m;
            EnqueueJob(slot.fence, ParallelSortSlotJob<Order>, &slot);
            slot.published.store(1, std::memory_order_release);
            return;
        }
    }
    ParallelQuickSort<Order>(data, first, end, m);
}
} // namespace ParallelSortDetail

// `data` may be null: the whole range is then sorted on the calling thread with a default context.
template <class Order>
void ParallelQuickSort(ParallelSortData<Order>* data, typename Order::Element* first, typename Order::Element* end,
                       size_t budget)
{
    typedef typename Order::Element Element;
    static const typename Order::Context kNoContext{};
    const typename Order::Context& context = data != nullptr ? data->context : kNoContext;
    while (budget >= 1 && end - first > kParallelSortInsertionLimit)
    {
        Element* pivot = ParallelSortDetail::Partition<Order>(first, end, context);
        budget = budget / 4 + budget / 2;
        const ptrdiff_t left = pivot - first;
        const ptrdiff_t right = end - (pivot + 1);
        if (left < right)
        {
            ParallelSortDetail::SortPart<Order>(data, first, pivot);
            first = pivot + 1;
        }
        else
        {
            ParallelSortDetail::SortPart<Order>(data, pivot + 1, end);
            end = pivot;
        }
    }
    if (end - first > kParallelSortInsertionLimit)
        ParallelSortDetail::HeapSort<Order>(first, end, context);
    else if (end - first >= 2)
        ParallelSortDetail::InsertionSort<Order>(first, end, context);
}

// Sorts [first, end) in place; the answer is the fence of the finishing job, after which every
// element is in order and the bookkeeping is freed. The caller waits on it before reading.
// `maxJobs` caps the parts handed to workers (0: all sorted here; at most kParallelSortMaxSlots);
// by default it grows with the list (`ParallelSortJobSlots`). The order never depends on it.
template <class Order>
JobGroupHandle SortRenderObjects(typename Order::Element* first, typename Order::Element* end,
                                 const typename Order::Context& context, int maxJobs = -1)
{
    if (size_t(end - first) < kParallelSortMinJobPart || maxJobs == 0)
    {
        // No part can go to a worker, so no record has to outlive this call.
        ParallelSortData<Order> local;
        local.slotCounter.store(-1, std::memory_order_relaxed);
        local.maxJobs = 0;
        local.context = context;
        ParallelQuickSort<Order>(&local, first, end, size_t(end - first));
        return JobGroupHandle();
    }
    ParallelSortData<Order>* data = NewObjectWithLabel<ParallelSortData<Order>>(kMemTempJobAlloc);
    for (int i = 0; i < kParallelSortMaxSlots; ++i)
    {
        data->slots[i].data = data;
        data->slots[i].first = data->slots[i].end = nullptr;
        data->slots[i].count = 0;
        data->slots[i].published.store(0, std::memory_order_relaxed);
    }
    data->slotCounter.store(-1, std::memory_order_relaxed);
    const int slots = maxJobs >= 0 ? maxJobs : ParallelSortJobSlots(size_t(end - first));
    data->maxJobs = slots < kParallelSortMaxSlots ? slots : int(kParallelSortMaxSlots);
    data->context = context;
    ParallelQuickSort<Order>(data, first, end, size_t(end - first));
    JobGroupHandle fence;
    // Only this thread has claimed slots so far: a range it sorted whole (a small one) left no job
    // to wait for, and scheduling the finishing job would only wake a worker to free the record.
    bool published = false;
    for (int i = 0; i < data->maxJobs && !published; ++i)
        published = data->slots[i].published.load(std::memory_order_relaxed) != 0;
    if (!published)
    {
        DeleteObjectWithLabel(data, kMemTempJobAlloc);
        return fence;
    }
    EnqueueJob(fence, ParallelSortFinishJob<Order>, data);
    return fence;
}
