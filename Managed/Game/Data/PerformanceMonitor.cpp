#include "Managed/Game/Data/PerformanceMonitor.h"

#include "Managed/TovraEngine/SystemInfo.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
void PerformanceMonitor::ctor()
{
    Singleton::ctor();
    windowSize = 30;
    samples = qorvax::New<qorvax::List<float>>();
}

void PerformanceMonitor::Update()
{
    const float step = TovraEngine::Time::get_deltaTime();
    // A step of 0 would add an infinite or undefined rate that stays in the average for the window.
    if (step > 0.0f)
    {
        timeLeft -= step;
        frameRateSum += TovraEngine::Time::get_timeScale() / step;
        ++frameCount;
    }
    if (timeLeft <= 0.0f && frameCount > 0)
    {
        currentFrameRate = frameRateSum / float(frameCount);
        samples->Add(currentFrameRate);
        float total = 0.0f;
        for (float sample : *samples)
            total += sample;
        averageFrameRate = total / float(samples->get_Count());
        if (lowestFrameRate == 0.0f || lowestFrameRate > currentFrameRate)
            lowestFrameRate = currentFrameRate;
        if (highestFrameRate == 0.0f || highestFrameRate < currentFrameRate)
            highestFrameRate = currentFrameRate;
        timeLeft = kSampleInterval;
        frameRateSum = 0.0f;
        frameCount = 0;
    }
    if (samples->get_Count() == windowSize)
        samples->Clear();
    managedHeapUsed = TovraEngine::Profiler::GetQorvaxUsedSize();
    managedHeapSize = TovraEngine::Profiler::GetQorvaxHeapSize();
    engineMemoryAllocated = TovraEngine::Profiler::GetTotalAllocatedMemory();
    engineMemoryReserved = TovraEngine::Profiler::GetTotalReservedMemory();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::PerformanceMonitor);
