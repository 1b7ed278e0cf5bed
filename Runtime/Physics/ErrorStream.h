#pragma once
#include "Kits/PhysicsKit/PxFoundation.h"

// The physics kit's errors in the engine's log. Performance and debug warnings are dropped; a
// debug-info message is logged plainly and then, like every other code, as an error with the
// kit's file and line. Called from any thread.
class ErrorStream : public physkit::PxErrorCallback
{
public:
    void reportError(physkit::PxErrorCode::Enum code, const char* message, const char* file, int line) override;
};

ErrorStream& GetPhysicsErrorStream();
