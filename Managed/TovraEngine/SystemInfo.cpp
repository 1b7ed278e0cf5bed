#include "Managed/TovraEngine/SystemInfo.h"

namespace TovraEngine
{
bool SystemInfo::get_supportsImageEffects()
{
    static qorvax::InternalCall<bool()> s_Call("TovraEngine.SystemInfo::get_supportsImageEffects()");
    return s_Call();
}

qorvax::String* SystemInfo::get_deviceUniqueIdentifier()
{
    static qorvax::InternalCall<qorvax::String*()> s_Call("TovraEngine.SystemInfo::get_deviceUniqueIdentifier()");
    return s_Call();
}

uint32_t Profiler::GetQorvaxHeapSize()
{
    static qorvax::InternalCall<uint32_t()> s_Call("TovraEngine.Profiler::GetQorvaxHeapSize()");
    return s_Call();
}

uint32_t Profiler::GetQorvaxUsedSize()
{
    static qorvax::InternalCall<uint32_t()> s_Call("TovraEngine.Profiler::GetQorvaxUsedSize()");
    return s_Call();
}

uint32_t Profiler::GetTotalAllocatedMemory()
{
    static qorvax::InternalCall<uint32_t()> s_Call("TovraEngine.Profiler::GetTotalAllocatedMemory()");
    return s_Call();
}

uint32_t Profiler::GetTotalReservedMemory()
{
    static qorvax::InternalCall<uint32_t()> s_Call("TovraEngine.Profiler::GetTotalReservedMemory()");
    return s_Call();
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::SystemInfo);
QORVAX_DESCRIBE_CLASS(TovraEngine::Profiler);
