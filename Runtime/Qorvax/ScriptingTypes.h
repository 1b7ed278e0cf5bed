#pragma once
// The opaque values of the managed runtime as engine code holds them. Only the wrapper layer knows
// what stands behind them; engine code never includes the runtime's own headers.
#include <cstdint>

#include "Runtime/Objects/ScriptingObjectInterface.h"

struct ScriptingMethod;
struct ScriptingField;
struct ScriptingType;
struct ScriptingImage;
struct ScriptingDomain;
struct ScriptingThread;

typedef ScriptingMethod* ScriptingMethodPtr;
typedef ScriptingField* ScriptingFieldPtr;
typedef const ScriptingType* ScriptingTypePtr;
typedef ScriptingImage* ScriptingImagePtr;
typedef ScriptingDomain* ScriptingDomainPtr;
typedef ScriptingThread* ScriptingThreadPtr;
// Strings, arrays and exceptions are managed objects.
typedef ScriptingObjectPtr ScriptingStringPtr;
typedef ScriptingObjectPtr ScriptingArrayPtr;
typedef ScriptingObjectPtr ScriptingExceptionPtr;
typedef uint32_t ScriptingGCHandle;

// A method as the engine stores it; the flag byte is carried along and read by nothing. An empty
// handle (null method) means "not found".
struct ScriptingMethodHandle
{
    ScriptingMethodPtr method = nullptr;
    uint8_t flags = 0;

    ScriptingMethodHandle() = default;
    explicit ScriptingMethodHandle(ScriptingMethodPtr m) : method(m) {}
    bool IsNull() const { return method == nullptr; }
    bool IsValid() const { return method != nullptr; }
};
