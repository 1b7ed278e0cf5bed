#include "Kits/PhysicsKit/PxFoundation.h"

#include <cstdarg>
#include <cstdio>

#include <LinearMath/btAlignedAllocator.h>

#include "Kits/PhysicsKit/KitMemory.h"

namespace physkit
{
namespace
{
PxFoundation* s_Foundation = nullptr;

// The simulation library's blocks come from the foundation's allocator too; its aligned
// allocations are laid over these.
void* SimulationLibraryAllocate(size_t size)
{
    return s_Foundation->getAllocatorCallback().allocate(size, "simulation library", __FILE__, __LINE__);
}

void SimulationLibraryFree(void* ptr)
{
    if (ptr != nullptr)
        s_Foundation->getAllocatorCallback().deallocate(ptr);
}
} // namespace

PxFoundation::PxFoundation(PxAllocatorCallback& allocator, PxErrorCallback& errorCallback)
    : m_Allocator(&allocator), m_ErrorCallback(&errorCallback)
{
}

PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errorCallback)
{
    if (version != PX_PHYSICS_VERSION)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Wrong version: the kit is 0x%08x, the caller asked for 0x%08x",
                      PX_PHYSICS_VERSION, version);
        errorCallback.reportError(PxErrorCode::eINVALID_PARAMETER, message, __FILE__, __LINE__);
        return nullptr;
    }
    if (s_Foundation != nullptr)
    {
        errorCallback.reportError(PxErrorCode::eINVALID_OPERATION, "Only one foundation may exist at a time", __FILE__, __LINE__);
        return nullptr;
    }
    void* block = allocator.allocate(sizeof(PxFoundation), "PxFoundation", __FILE__, __LINE__);
    if (block == nullptr)
    {
        errorCallback.reportError(PxErrorCode::eOUT_OF_MEMORY, "No memory for the foundation", __FILE__, __LINE__);
        return nullptr;
    }
    s_Foundation = new (block) PxFoundation(allocator, errorCallback);
    btAlignedAllocSetCustom(SimulationLibraryAllocate, SimulationLibraryFree);
    return s_Foundation;
}

PxFoundation* PxGetFoundation()
{
    return s_Foundation;
}

void PxFoundation::release()
{
    if (detail::FoundationUsers() != 0)
    {
        error(PxErrorCode::eINVALID_OPERATION, __FILE__, __LINE__,
              "The foundation is still used by %d physics or cooking objects and stays", detail::FoundationUsers());
        return;
    }
    btAlignedAllocSetCustom(nullptr, nullptr);
    PxAllocatorCallback& allocator = *m_Allocator;
    s_Foundation = nullptr;
    this->~PxFoundation();
    allocator.deallocate(this);
}

void PxFoundation::error(PxErrorCode::Enum code, const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    errorV(code, file, line, format, args);
    va_end(args);
}

void PxFoundation::errorV(PxErrorCode::Enum code, const char* file, int line, const char* format, va_list args)
{
    if ((code & m_ErrorMask) == 0)
        return;
    char message[512];
    std::vsnprintf(message, sizeof(message), format, args);
    m_ErrorCallback->reportError(code, message, file, line);
}

namespace detail
{
int& FoundationUsers()
{
    static int users = 0;
    return users;
}

void* Allocate(size_t size, const char* typeName, const char* file, int line)
{
    if (s_Foundation == nullptr)
        return nullptr;
    void* block = s_Foundation->getAllocatorCallback().allocate(size, typeName, file, line);
    if (block == nullptr)
        s_Foundation->error(PxErrorCode::eOUT_OF_MEMORY, file, line, "No memory for %zu bytes of %s", size, typeName);
    return block;
}

void ReportError(PxErrorCode::Enum code, const char* file, int line, const char* format, ...)
{
    if (s_Foundation == nullptr)
        return;
    va_list args;
    va_start(args, format);
    s_Foundation->errorV(code, file, line, format, args);
    va_end(args);
}

void Free(void* ptr)
{
    if (ptr != nullptr && s_Foundation != nullptr)
        s_Foundation->getAllocatorCallback().deallocate(ptr);
}
} // namespace detail
} // namespace physkit
