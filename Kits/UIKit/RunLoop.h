#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// The main run loop. One turn runs, in order, the main-queue blocks queued before the turn began
// and then the timers that were due when it began (by due time, then by creation); whatever a
// turn queues or schedules for "now" runs in a later turn. The clock is real or virtual: a
// virtual clock jumps to the next due timer instead of sleeping, so tests run frames instantly
// and deterministically.
namespace uikit
{
class RunLoopClock
{
public:
    virtual ~RunLoopClock() = default;
    virtual double Now() = 0;
    // Waits until the time or until Wake, whichever is first.
    virtual void WaitUntil(double time, std::unique_lock<std::mutex>& lock, std::condition_variable& wake) = 0;
};

class VirtualClock : public RunLoopClock
{
public:
    double Now() override { return m_Time; }
    void WaitUntil(double time, std::unique_lock<std::mutex>&, std::condition_variable&) override
    {
        if (time > m_Time)
            m_Time = time;
    }

private:
    double m_Time = 0;
};

class RealClock : public RunLoopClock
{
public:
    double Now() override;
    void WaitUntil(double time, std::unique_lock<std::mutex>& lock, std::condition_variable& wake) override;

private:
    std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
};

using TimerHandle = uint64_t;

class NSRunLoop
{
public:
    static NSRunLoop& mainRunLoop();

    // Replaces the clock and drops every queued block and timer (a fresh loop).
    void Reset(std::shared_ptr<RunLoopClock> clock);
    double Now();
    // True while the loop's clock is a virtual one.
    bool UsesVirtualClock();

    // The main queue: callable from any thread.
    void DispatchAsync(std::function<void()> block);
    // A timer first due after `delay` seconds, then every `interval` seconds (0: once).
    TimerHandle ScheduleTimer(double delay, double interval, std::function<void()> fire);
    void InvalidateTimer(TimerHandle timer);

    // Input sources: events queued here are handled by the next turn, or at once by
    // acceptInputForMode (which runs nothing else).
    void PostInputEvent(std::function<void()> event);
    // Handles the input already pending, without waiting (the limit date lies in the past);
    // counts its calls.
    void acceptInputForMode(double limitDate);
    uint64_t AcceptInputCount() const { return m_AcceptInputCount; }

    // One turn; false when nothing was due.
    bool RunOneTurn();
    // Turns until `time` on the loop's clock (waiting for timers in between) or until Stop.
    void RunUntil(double time);
    // Turns until Stop.
    void Run();
    void Stop();
    // True inside Run or RunUntil.
    bool IsRunning() const { return m_RunDepth > 0; }

private:
    struct Timer
    {
        double due;
        // Repeats are counted from the first due time so that rounding does not drift.
        double first;
        uint64_t repeats;
        double interval;
        std::function<void()> fire;
    };
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::shared_ptr<RunLoopClock> m_Clock = std::make_shared<VirtualClock>();
    std::deque<std::function<void()>> m_Queue;
    std::deque<std::function<void()>> m_Input;
    uint64_t m_AcceptInputCount = 0;
    std::map<TimerHandle, Timer> m_Timers;
    TimerHandle m_NextTimer = 1;
    bool m_Stopped = false;
    int m_RunDepth = 0;
};

// Calls `fire` on the main run loop after the delay (0: after the current turn).
void PerformAfterDelay(double delay, std::function<void()> fire);

// Timed scripts: "TIME EVENT..." lines, TIME in seconds from now; lines starting with "#" and
// empty lines are skipped. Each event is handed to `run` on the main run loop at its time. False
// (nothing scheduled, the line logged as a bad `kind` script line) when any line is bad.
bool ScheduleTimedScript(const std::string& text, const std::function<void(const std::string&)>& run,
                         const char* kind);
bool ScheduleTimedScriptFile(const std::string& path, const std::function<void(const std::string&)>& run,
                             const char* kind);

// A timer in step with the display's refresh (60 per second): its target runs every
// `frameInterval` refreshes; `timestamp` is the time of the refresh being served.
class CADisplayLink
{
public:
    explicit CADisplayLink(std::function<void(CADisplayLink&)> target) : m_Target(std::move(target)) {}
    ~CADisplayLink() { invalidate(); }
    void addToRunLoop(NSRunLoop& loop);
    void invalidate();
    void setPaused(bool paused) { m_Paused = paused; }
    bool isPaused() const { return m_Paused; }
    void setFrameInterval(int interval);
    int frameInterval() const { return m_FrameInterval; }
    double timestamp() const { return m_Timestamp; }
    double duration() const { return 1.0 / 60.0; }

private:
    void Schedule();
    std::function<void(CADisplayLink&)> m_Target;
    NSRunLoop* m_Loop = nullptr;
    TimerHandle m_Timer = 0;
    int m_FrameInterval = 1;
    bool m_Paused = false;
    double m_Timestamp = 0;
};
} // namespace uikit
