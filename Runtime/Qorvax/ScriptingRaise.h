#pragma once
// How internal calls report script errors: each routine raises a managed exception in the calling
// script and does not return, so a native function releases what it owns before it raises.
#include "Runtime/Qorvax/ScriptingWrapper.h"

class Object;

// Messages longer than this, terminator included, are cut.
constexpr int kScriptingExceptionMessageSize = 5120;

[[noreturn]] void RaiseManagedException(const char* namespaceName, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void RaiseNullReferenceForObject(ScriptingObjectPtr object);
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// TovraEngine.TovraException from the engine's managed assembly.
[[noreturn]] void RaiseTovraException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ScriptingObjectPtr RaiseIfNull(ScriptingObjectPtr reference);

// The receiver of an instance internal call as its native class: a null reference or a destroyed
// engine object raises System.NullReferenceException with an empty message. The managed class
// guarantees the native class, so none is checked.
template <class T> T* ScriptingObjectToNativeOrRaise(ScriptingObjectPtr object)
{
    Object* native = ScriptingObjectGetCachedPtr(object);
    if (native == nullptr)
        RaiseNullReferenceForObject(object);
    return static_cast<T*>(native);
}

// An object argument as its native class: none for null, a destroyed object or another class.
template <class T> T* ScriptingObjectToNativeOrNull(ScriptingObjectPtr object)
{
    return dynamic_cast<T*>(ScriptingObjectGetCachedPtr(object));
}

// A tracked-reference receiver: its native record, or System.NullReferenceException ("GetRef").
template <class T> T* ScriptingTrackedReferenceOrRaise(ScriptingObjectPtr object)
{
    void* record = ScriptingObjectGetNativeRecord(object);
    if (record == nullptr)
        RaiseNullReferenceException("GetRef");
    return static_cast<T*>(record);
}
