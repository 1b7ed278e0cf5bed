#pragma once
#include <atomic>

#include "Runtime/Loading/AsyncOperation.h"

// An asynchronous operation that runs on the preload manager's loading thread ("TovraPreload")
// and then completes on the main thread. Perform runs on the loading thread only; every other
// operation runs on the main thread, CanIntegrateMainThread possibly while Perform still runs.
class PreloadManagerOperation : public AsyncOperation
{
public:
    enum State
    {
        kQueued = 0,
        kPerformed = 1,
        kDone = 2,
    };

    bool IsDone() override { return GetState() == kDone; }
    float GetProgress() override { return m_Progress.load(std::memory_order_relaxed); }
    int GetPriority() override { return m_Priority.load(std::memory_order_relaxed); }
    // Stores whatever it is given; the managed wrapper refuses negative values.
    void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    virtual void Perform() = 0;
    // May do time-sliced main-thread work and answer false until it is finished.
    virtual bool CanIntegrateMainThread(int /*budgetMilliseconds*/) { return true; }
    virtual void IntegrateMainThread() {}
    // True asks the preload manager to finish every queued operation at once.
    virtual bool MustCompleteNow() { return false; }
    // False makes the loading thread wait after Perform until the main thread has integrated.
    virtual bool AllowParallelExecution() { return true; }

    State GetState() const { return State(m_State.load(std::memory_order_acquire)); }
    // Release ordering: whatever the writer did before (Perform's results) is visible to the
    // thread that reads the new state.
    void SetState(State state) { m_State.store(state, std::memory_order_release); }
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_relaxed); }

private:
    std::atomic<int> m_State{kQueued};
    std::atomic<int> m_Priority{0};
    std::atomic<float> m_Progress{0.0f};
};
