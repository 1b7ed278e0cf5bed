#pragma once
// What the director tests share: the engine's classes and the managed runtime started once, a
// fresh director manager per test, a clock the test moves, the log, and recording playables and
// players.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableFrameInfo.h"

class TimeManager;
class InputManager;
class DelayedCallManager;

namespace director_tests
{
// Engine classes, message tables, internal calls and the managed runtime with "TovraEngine.dll".
void EnsureDirectorTestEngine();

// The calls the recording playables and players saw, in order (main thread only).
std::vector<std::string>& Calls();

// A native playable that records its PrepareFrame and ProcessFrame calls under its name.
class RecordingPlayable : public Playable
{
public:
    explicit RecordingPlayable(std::string name, bool parallel = true) : m_Name(std::move(name)), m_Parallel(parallel) {}
    bool CanPrepareInParallel() const override { return m_Parallel; }
    void PrepareFrame(const PlayableFrameInfo& info, Playable* parent) override;
    void ProcessFrame(int outputPort, const PlayableFrameInfo& info, DirectorPlayer* player, intptr_t extra) override;

    std::atomic<int> prepared{0};
    std::atomic<int> processed{0};

private:
    std::string m_Name;
    bool m_Parallel;
};

// A concrete player that records topology changes and takes its time mode from the test.
class TestPlayer : public DirectorPlayer
{
public:
    explicit TestPlayer(int timeUpdateMode = 1) : DirectorPlayer(kMemBaseObject), m_TimeUpdateMode(timeUpdateMode) {}
    // The binding's removal is queued; the manager drains it before it walks its lists again.
    ~TestPlayer() override { Stop(); }
    int GetTimeUpdateMode() override { return m_TimeUpdateMode; }
    void OnGraphTopologyChanged(PlayableFrameInfo& info, Playable* root, int outputPort) override;

    std::atomic<int> topologyChanges{0};

private:
    int m_TimeUpdateMode;
};

// A fresh director manager per test (the unique-identifier counter starts again), the log
// recorded, and a time manager over a clock the test moves. Whatever manager existed before is
// replaced by a fresh one again afterwards.
class DirectorWorld : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    DirectorManager& Manager() { return GetDirectorManager(); }
    TimeManager& Time() { return *m_Time; }
    // Moves the clock and runs the time manager's frame update.
    void AdvanceClock(double seconds);
    // Moves the clock only (the player loop updates the time manager itself).
    static void AdvanceClockOnly(double seconds);
    // Destroys what the test released, as the manager does at its next phase run.
    void DrainReleases() { Manager().RunPhase(5); }
    // Error and plain log entries, in order.
    const std::vector<std::string>& Logged() const;
    int LoggedCount(const std::string& message) const;

    // A native playable the world destroys after the test.
    RecordingPlayable* NewPlayable(const std::string& name, bool parallel = true);
    // Queues a playable of NewPlayable for destruction now.
    void ReleasePlayable(Playable* playable);

    TimeManager* m_Time = nullptr;
    InputManager* m_Input = nullptr;
    DelayedCallManager* m_Calls = nullptr;

private:
    PlatformLayer m_Layer;
    std::vector<RecordingPlayable*> m_Playables;
    bool m_HadManager = false;
};
} // namespace director_tests
