#include "Runtime/Physics/ErrorStream.h"

#include "Runtime/Core/Log.h"

void ErrorStream::reportError(physkit::PxErrorCode::Enum code, const char* message, const char* file, int line)
{
    using physkit::PxErrorCode;
    if (code == PxErrorCode::ePERF_WARNING || code == PxErrorCode::eDEBUG_WARNING)
        return;
    if (code == PxErrorCode::eDEBUG_INFO)
        WriteLogMessage(message, 0, "", 0, kLogModeLog, 0);
    WriteLogMessage(message, 0, file, line, kLogModeError, 0);
}

ErrorStream& GetPhysicsErrorStream()
{
    static ErrorStream stream;
    return stream;
}
