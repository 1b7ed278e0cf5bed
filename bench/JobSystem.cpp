// The job system beside a plain pool of std::threads around one mutex-guarded task queue, with the
// same number of worker threads: the cost of an empty job and a parallel-for over 1M items.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Threads/JobRanges.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
class PlainThreadPool
{
public:
    explicit PlainThreadPool(int threads)
    {
        for (int i = 0; i < threads; ++i)
            m_Threads.emplace_back([this] { Run(); });
    }
    ~PlainThreadPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_Wake.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
    }
    void Submit(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Tasks.push_back(std::move(task));
            ++m_Outstanding;
        }
        m_Wake.notify_one();
    }
    void WaitAll()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Done.wait(lock, [this] { return m_Outstanding == 0; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Quit || !m_Tasks.empty(); });
            if (m_Tasks.empty())
                return;
            std::function<void()> task = std::move(m_Tasks.front());
            m_Tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
            if (--m_Outstanding == 0)
                m_Done.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<std::function<void()>> m_Tasks;
    int m_Outstanding = 0;
    bool m_Quit = false;
    std::vector<std::thread> m_Threads;
};

constexpr int kEmptyJobs = 1000;
constexpr int kItems = 1000000;

std::vector<float> s_Items(kItems, 2.0f);
std::vector<float> s_Results(kItems);

void Work(int start, int count)
{
    for (int i = start; i < start + count; ++i)
        s_Results[i] = std::sqrt(s_Items[i]) * 1.5f + float(i & 7);
}

void EmptyJob(void*, uint32_t)
{
}

void RangeJob(void* userData, uint32_t index)
{
    const JobRange& range = static_cast<const JobRange*>(userData)[index];
    Work(range.startIndex, range.rangeSize);
}

PlainThreadPool* s_Pool = nullptr;

void BM_EmptyJobs_JobSystem(benchmark::State& state)
{
    std::vector<JobGroupHandle> handles(kEmptyJobs);
    for (auto _ : state)
    {
        for (JobGroupHandle& handle : handles)
            EnqueueJob(handle, EmptyJob, nullptr);
        for (JobGroupHandle& handle : handles)
            WaitForJobGroup(handle);
    }
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}

void BM_EmptyJobs_PlainPool(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kEmptyJobs; ++i)
            s_Pool->Submit([] {});
        s_Pool->WaitAll();
    }
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}

void BM_ParallelFor_JobSystem(benchmark::State& state)
{
    JobRange ranges[16];
    for (auto _ : state)
    {
        const int count = SplitIntoJobRanges(ranges, kItems, 1024);
        JobGroupHandle handle;
        EnqueueParallelJob(handle, RangeJob, ranges, count, nullptr);
        WaitForJobGroup(handle);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_ParallelFor_PlainPool(benchmark::State& state)
{
    JobRange ranges[16];
    for (auto _ : state)
    {
        // The same split, so that only the scheduling differs.
        const int count = SplitIntoJobRanges(ranges, kItems, 1024);
        for (int i = 0; i < count; ++i)
            s_Pool->Submit([&ranges, i] { Work(ranges[i].startIndex, ranges[i].rangeSize); });
        s_Pool->WaitAll();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

// Medians of several repetitions: the ratio must not hinge on one run on a busy machine.
BENCHMARK(BM_EmptyJobs_JobSystem)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_EmptyJobs_PlainPool)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ParallelFor_JobSystem)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ParallelFor_PlainPool)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    CreateJobSystem();
    PlainThreadPool pool(GetWorkerThreadCount() > 0 ? GetWorkerThreadCount() : 1);
    s_Pool = &pool;
    std::printf("workers: %d\n", GetWorkerThreadCount());

    std::vector<BenchmarkRatio> ratios;
    for (const char* name : {"EmptyJobs", "ParallelFor"})
        ratios.push_back({std::string("BM_") + name + "_JobSystem", std::string("BM_") + name + "_PlainPool", 1});
    const bool ran = RunBenchmarksAndPrintRatios(argc, argv, ratios);
    s_Pool = nullptr;
    DestroyJobSystem();
    return ran ? 0 : 1;
}
