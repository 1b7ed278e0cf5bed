#pragma once
#include <cstdarg>
#include <cstddef>

#include "Kits/PhysicsKit/PxMath.h"

namespace physkit
{
// The version every creation call is checked against.
constexpr PxU32 PX_PHYSICS_VERSION = 0x03030000;

// Error codes, one bit each so that a mask can select them.
struct PxErrorCode
{
    enum Enum : int
    {
        eNO_ERROR = 0,
        eDEBUG_INFO = 1,
        eDEBUG_WARNING = 2,
        eINVALID_PARAMETER = 4,
        eINVALID_OPERATION = 8,
        eOUT_OF_MEMORY = 16,
        eINTERNAL_ERROR = 32,
        eABORT = 64,
        ePERF_WARNING = 128,
        eMASK_ALL = -1,
    };
};

// Where every block of the kit and of the simulation library under it comes from. Blocks are
// 16-byte aligned; the type name, file and line say who asked. Called from any thread.
class PxAllocatorCallback
{
public:
    virtual ~PxAllocatorCallback() = default;
    virtual void* allocate(size_t size, const char* typeName, const char* file, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

// Where the kit reports what went wrong. Called from any thread.
class PxErrorCallback
{
public:
    virtual ~PxErrorCallback() = default;
    virtual void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) = 0;
};

// The process-wide root of the kit: its allocator, its error sink and the mask of codes that
// reach the sink. There is one at a time.
class PxFoundation
{
public:
    void release();

    PxAllocatorCallback& getAllocatorCallback() const { return *m_Allocator; }
    PxErrorCallback& getErrorCallback() const { return *m_ErrorCallback; }
    void setErrorLevel(PxErrorCode::Enum mask) { m_ErrorMask = mask; }
    PxErrorCode::Enum getErrorLevel() const { return m_ErrorMask; }

    // Formats and reports one error when its code is in the mask.
    void error(PxErrorCode::Enum code, const char* file, int line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    void errorV(PxErrorCode::Enum code, const char* file, int line, const char* format, va_list args);

private:
    friend PxFoundation* PxCreateFoundation(PxU32, PxAllocatorCallback&, PxErrorCallback&);
    PxFoundation(PxAllocatorCallback& allocator, PxErrorCallback& errorCallback);

    PxAllocatorCallback* m_Allocator;
    PxErrorCallback* m_ErrorCallback;
    PxErrorCode::Enum m_ErrorMask = PxErrorCode::eMASK_ALL;
};

// Null when the version differs or a foundation exists already (the error goes to the given sink).
PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errorCallback);
// The live foundation, or null.
PxFoundation* PxGetFoundation();
} // namespace physkit
