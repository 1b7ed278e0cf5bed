#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BatchDelete.h"

// The platform clock as the tests drive it: nanosecond ticks that move only by hand, or by a fixed
// step on every reading. The platform layer may only change while no engine thread reads it, so
// the batch-delete thread (which earlier tests may have left running) is stopped around it; it
// starts again on demand.
struct ScriptedClock
{
    static std::atomic<uint64_t>& Now()
    {
        static std::atomic<uint64_t> now{0};
        return now;
    }
    static std::atomic<uint64_t>& Step()
    {
        static std::atomic<uint64_t> step{0};
        return step;
    }
    static uint64_t Ticks() { return Now().fetch_add(Step().load()); }
    static bool Timebase(uint32_t* numerator, uint32_t* denominator)
    {
        *numerator = 1;
        *denominator = 1;
        return true;
    }

    PlatformLayer layer = GetDefaultPlatformLayer();
    ScriptedClock()
    {
        Now() = 1000000000;
        Step() = 0;
        StopBatchDeleteThread();
        layer.GetTicks = &Ticks;
        layer.GetTimebase = &Timebase;
        SetPlatformLayer(&layer);
    }
    ~ScriptedClock()
    {
        StopBatchDeleteThread();
        SetPlatformLayer(nullptr);
    }
    void AdvanceMilliseconds(uint64_t ms) { Now() += ms * 1000000; }
    void StepPerReadingMilliseconds(uint64_t ms) { Step() = ms * 1000000; }
};

// What the operations did, in order, from either thread.
class EventLog
{
public:
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(event);
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.clear();
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Events;
};

// A gate the loading thread can be held at.
class Gate
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Condition.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Reached = true;
        m_Condition.notify_all();
        m_Condition.wait(lock, [this] { return m_Open; });
    }
    void WaitUntilReached()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Condition.wait(lock, [this] { return m_Reached; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    bool m_Open = false;
    bool m_Reached = false;
};

// An operation that records its steps and can be told to hold back.
class ScriptedOperation : public PreloadManagerOperation
{
public:
    ScriptedOperation(EventLog& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
    ~ScriptedOperation() override { m_Log.Add("destroy " + m_Name); }

    void Perform() override
    {
        if (gate != nullptr)
            gate->Pass();
        m_Log.Add("perform " + m_Name);
    }
    bool CanIntegrateMainThread(int) override { return canIntegrate.load(); }
    void IntegrateMainThread() override { m_Log.Add("integrate " + m_Name); }
    bool MustCompleteNow() override { return mustCompleteNow; }
    bool AllowParallelExecution() override { return allowParallel; }
    bool GetAllowSceneActivation() override { return allowActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { allowActivation = allow; }

    std::atomic<bool> canIntegrate{true};
    std::atomic<bool> allowActivation{true};
    bool mustCompleteNow = false;
    bool allowParallel = true;
    Gate* gate = nullptr;

private:
    EventLog& m_Log;
    std::string m_Name;
};

inline ScriptedOperation* NewScriptedOperation(EventLog& log, const std::string& name)
{
    return NewObjectWithLabel<ScriptedOperation>(kAsyncOperationLabel, log, name);
}

// Polls (real time, bounded) until the condition holds.
inline bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 5000; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}
