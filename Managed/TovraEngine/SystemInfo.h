#pragma once
// Device and memory figures: the image-effects capability, the device's identifier and the
// engine's memory totals.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
class SystemInfo : public qorvax::Object
{
public:
    static bool get_supportsImageEffects();
    static qorvax::String* get_deviceUniqueIdentifier();

    QORVAX_CLASS(SystemInfo, qorvax::Object, "TovraEngine.dll", "TovraEngine", "SystemInfo")
    {
        c.Sealed();
        c.Property("supportsImageEffects", &SystemInfo::get_supportsImageEffects);
        c.Property("deviceUniqueIdentifier", &SystemInfo::get_deviceUniqueIdentifier);
    }
};

// Byte counts; a total beyond 32 bits reads 0xFFFFFFFF.
class Profiler : public qorvax::Object
{
public:
    static uint32_t GetQorvaxHeapSize();
    static uint32_t GetQorvaxUsedSize();
    static uint32_t GetTotalAllocatedMemory();
    static uint32_t GetTotalReservedMemory();

    QORVAX_CLASS(Profiler, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Profiler")
    {
        c.Sealed();
        c.Method("GetQorvaxHeapSize", &Profiler::GetQorvaxHeapSize);
        c.Method("GetQorvaxUsedSize", &Profiler::GetQorvaxUsedSize);
        c.Method("GetTotalAllocatedMemory", &Profiler::GetTotalAllocatedMemory);
        c.Method("GetTotalReservedMemory", &Profiler::GetTotalReservedMemory);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SystemInfo);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Profiler);
