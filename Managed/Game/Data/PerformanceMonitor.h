#pragma once
// The frame-rate and memory monitor: every half second of scaled time (and at once on its first
// step) the mean frame rate of the frames since the last sample, the mean of the samples so far
// (cleared once it holds the window of 30), the lowest and highest sample seen, and the managed and
// engine memory figures of each step. Main thread only.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/Singleton.h"

namespace Game
{
class PerformanceMonitor : public Singleton<PerformanceMonitor>
{
public:
    static constexpr float kSampleInterval = 0.5f;

    float timeLeft;
    float frameRateSum;
    int32_t frameCount;
    float currentFrameRate;
    float averageFrameRate;
    // 0 until the first sample.
    float lowestFrameRate;
    float highestFrameRate;
    int32_t windowSize;
    qorvax::List<float>* samples;
    uint32_t managedHeapUsed;
    uint32_t managedHeapSize;
    uint32_t engineMemoryAllocated;
    uint32_t engineMemoryReserved;

    void ctor();

    // One measurement step, once a frame. A frame whose time step is 0 (a paused game) adds no
    // frame rate.
    void Update();

    float get_CurrentFrameRate() { return currentFrameRate; }
    float get_AverageFrameRate() { return averageFrameRate; }
    float get_LowestFrameRate() { return lowestFrameRate; }
    float get_HighestFrameRate() { return highestFrameRate; }
    float get_ManagedHeapUsed() { return float(managedHeapUsed); }
    float get_ManagedHeapSize() { return float(managedHeapSize); }
    float get_EngineMemoryAllocated() { return float(engineMemoryAllocated); }
    float get_EngineMemoryReserved() { return float(engineMemoryReserved); }

    QORVAX_CLASS(PerformanceMonitor, Singleton<PerformanceMonitor>, "Game.dll", "Game", "PerformanceMonitor")
    {
        c.Field("timeLeft", &PerformanceMonitor::timeLeft);
        c.Field("frameRateSum", &PerformanceMonitor::frameRateSum);
        c.Field("frameCount", &PerformanceMonitor::frameCount);
        c.Field("currentFrameRate", &PerformanceMonitor::currentFrameRate);
        c.Field("averageFrameRate", &PerformanceMonitor::averageFrameRate);
        c.Field("lowestFrameRate", &PerformanceMonitor::lowestFrameRate);
        c.Field("highestFrameRate", &PerformanceMonitor::highestFrameRate);
        c.Field("windowSize", &PerformanceMonitor::windowSize);
        c.Field("samples", &PerformanceMonitor::samples);
        c.Field("managedHeapUsed", &PerformanceMonitor::managedHeapUsed);
        c.Field("managedHeapSize", &PerformanceMonitor::managedHeapSize);
        c.Field("engineMemoryAllocated", &PerformanceMonitor::engineMemoryAllocated);
        c.Field("engineMemoryReserved", &PerformanceMonitor::engineMemoryReserved);
        c.Constructor(&PerformanceMonitor::ctor);
        c.Method("Update", &PerformanceMonitor::Update);
        c.Property("CurrentFrameRate", &PerformanceMonitor::get_CurrentFrameRate);
        c.Property("AverageFrameRate", &PerformanceMonitor::get_AverageFrameRate);
        c.Property("LowestFrameRate", &PerformanceMonitor::get_LowestFrameRate);
        c.Property("HighestFrameRate", &PerformanceMonitor::get_HighestFrameRate);
        c.Property("ManagedHeapUsed", &PerformanceMonitor::get_ManagedHeapUsed);
        c.Property("ManagedHeapSize", &PerformanceMonitor::get_ManagedHeapSize);
        c.Property("EngineMemoryAllocated", &PerformanceMonitor::get_EngineMemoryAllocated);
        c.Property("EngineMemoryReserved", &PerformanceMonitor::get_EngineMemoryReserved);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::PerformanceMonitor);
