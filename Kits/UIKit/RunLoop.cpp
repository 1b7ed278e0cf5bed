#include "Kits/UIKit/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "Kits/UIKit/SystemLog.h"

namespace uikit
{
double RealClock::Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
}

void RealClock::WaitUntil(double time, std::unique_lock<std::mutex>& lock, std::condition_variable& wake)
{
    // Long waits are cut into hours; the caller's loop waits again.
    double wait = std::min(time - Now(), 3600.0);
    if (wait > 0)
        wake.wait_for(lock, std::chrono::duration<double>(wait));
}

NSRunLoop& NSRunLoop::mainRunLoop()
{
    static NSRunLoop loop;
    return loop;
}

void NSRunLoop::Reset(std::shared_ptr<RunLoopClock> clock)
{
    // Dropped blocks may own objects whose destructors queue blocks or cancel timers; they are
    // destroyed after the lock is let go.
    std::deque<std::function<void()>> queue;
    std::map<TimerHandle, Timer> timers;
    std::shared_ptr<RunLoopClock> previous;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        previous = std::exchange(m_Clock, std::move(clock));
        queue.swap(m_Queue);
        for (auto& event : m_Input)
            queue.push_back(std::move(event));
        m_Input.clear();
        m_AcceptInputCount = 0;
        timers.swap(m_Timers);
        m_Stopped = false;
    }
}

double NSRunLoop::Now()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Clock->Now();
}

bool NSRunLoop::UsesVirtualClock()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return dynamic_cast<VirtualClock*>(m_Clock.get()) != nullptr;
}

void NSRunLoop::DispatchAsync(std::function<void()> block)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Queue.push_back(std::move(block));
    }
    m_Wake.notify_all();
}

TimerHandle NSRunLoop::ScheduleTimer(double delay, double interval, std::function<void()> fire)
{
    TimerHandle handle;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        handle = m_NextTimer++;
        double due = m_Clock->Now() + std::max(delay, 0.0);
        m_Timers[handle] = Timer{due, due, 0, std::max(interval, 0.0), std::move(fire)};
    }
    m_Wake.notify_all();
    return handle;
}

void NSRunLoop::InvalidateTimer(TimerHandle timer)
{
    std::function<void()> fire; // destroyed after the lock is let go (see Reset)
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Timers.find(timer);
    if (it == m_Timers.end())
        return;
    fire = std::move(it->second.fire);
    m_Timers.erase(it);
}

void NSRunLoop::PostInputEvent(std::function<void()> event)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Input.push_back(std::move(event));
    }
    m_Wake.notify_all();
}

void NSRunLoop::acceptInputForMode(double)
{
    std::deque<std::function<void()>> events;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        ++m_AcceptInputCount;
        events.swap(m_Input);
    }
    for (auto& event : events)
        event();
}

bool NSRunLoop::RunOneTurn()
{
    std::deque<std::function<void()>> blocks;
    std::vector<std::pair<double, TimerHandle>> due;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        blocks.swap(m_Queue);
        for (auto& event : m_Input)
            blocks.push_back(std::move(event));
        m_Input.clear();
        double now = m_Clock->Now();
        for (const auto& [handle, timer] : m_Timers)
            if (timer.due <= now)
                due.emplace_back(timer.due, handle);
    }
    std::stable_sort(due.begin(), due.end());
    for (auto& block : blocks)
        block();
    for (const auto& [when, handle] : due)
    {
        std::function<void()> fire;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            auto it = m_Timers.find(handle);
            // An earlier block or timer of this turn may have invalidated it.
            if (it == m_Timers.end())
                continue;
            fire = it->second.fire;
            if (it->second.interval > 0)
            {
                // A late repeating timer skips the refreshes it missed instead of bursting.
                Timer& t = it->second;
                double now = m_Clock->Now();
                do
                    t.due = t.first + double(++t.repeats) * t.interval;
                while (t.due <= now);
            }
            else
                m_Timers.erase(it);
        }
        fire();
    }
    return !blocks.empty() || !due.empty();
}

void NSRunLoop::RunUntil(double time)
{
    struct Depth
    {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_RunDepth);
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (m_Stopped)
            {
                m_Stopped = false;
                return;
            }
        }
        if (RunOneTurn())
            continue;
        std::unique_lock<std::mutex> lock(m_Lock);
        if (m_Stopped || !m_Queue.empty() || !m_Input.empty())
            continue;
        double next = time;
        for (const auto& entry : m_Timers)
            next = std::min(next, entry.second.due);
        if (m_Clock->Now() >= time)
            return;
        m_Clock->WaitUntil(next, lock, m_Wake);
    }
}

void NSRunLoop::Run()
{
    RunUntil(1e300);
}

void NSRunLoop::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stopped = true;
    }
    m_Wake.notify_all();
}

void PerformAfterDelay(double delay, std::function<void()> fire)
{
    NSRunLoop::mainRunLoop().ScheduleTimer(delay, 0, std::move(fire));
}

void CADisplayLink::addToRunLoop(NSRunLoop& loop)
{
    invalidate();
    m_Loop = &loop;
    Schedule();
}

void CADisplayLink::Schedule()
{
    double interval = m_FrameInterval / 60.0;
    m_Timer = m_Loop->ScheduleTimer(interval, interval, [this] {
        m_Timestamp = m_Loop->Now();
        if (!m_Paused)
            m_Target(*this);
    });
}

void CADisplayLink::setFrameInterval(int interval)
{
    m_FrameInterval = std::max(interval, 1);
    if (m_Loop != nullptr)
    {
        m_Loop->InvalidateTimer(m_Timer);
        Schedule();
    }
}

void CADisplayLink::invalidate()
{
    if (m_Loop != nullptr)
        m_Loop->InvalidateTimer(m_Timer);
    m_Loop = nullptr;
    m_Timer = 0;
}
bool ScheduleTimedScript(const std::string& text, const std::function<void(const std::string&)>& run,
                         const char* kind)
{
    std::vector<std::pair<double, std::string>> events;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::istringstream in(line);
        double time;
        std::string rest;
        if (!(in >> time) || !std::isfinite(time) || time < 0 || !std::getline(in >> std::ws, rest) || rest.empty())
        {
            NSLog("bad %s script line: %s", kind, line.c_str());
            return false;
        }
        events.emplace_back(time, rest);
    }
    for (const auto& entry : events)
        NSRunLoop::mainRunLoop().ScheduleTimer(entry.first, 0, [run, event = entry.second] { run(event); });
    return true;
}

bool ScheduleTimedScriptFile(const std::string& path, const std::function<void(const std::string&)>& run,
                             const char* kind)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        NSLog("%s script %s cannot be read", kind, path.c_str());
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ScheduleTimedScript(text.str(), run, kind);
}
} // namespace uikit
