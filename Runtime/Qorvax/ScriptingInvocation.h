#pragma once
// Native calls into managed code. Invoke is the boundary: a managed exception is caught, kept,
// logged unless the caller clears logException, and the call answers null.
#include "Runtime/Qorvax/ScriptingArguments.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class Object;

// The runtime's call boundary (Kits/Qorvax/Invoke.h), named here so that a call costs no more than
// the runtime's own.
namespace qorvax
{
class Object;
class Method;
class Exception;
Object* Invoke(const Method* method, void* target, void** args, Exception** exception);
bool InvokeValue(const Method* method, void* target, void** args, void* result, Exception** exception);
} // namespace qorvax

class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethodHandle method);
    virtual ~ScriptingInvocationNoArgs() = default;

    virtual ScriptingObjectPtr Invoke(ScriptingExceptionPtr* out)
    {
        return InvokeWithArguments(nullptr, out);
    }
    virtual bool Check();
    // True when there was no exception and the method answered a nonzero primitive value; the
    // answer is never boxed.
    bool InvokeBool(ScriptingExceptionPtr* out) { return InvokeBoolWithArguments(nullptr, out); }
    // Invoke with an exception slot that is discarded (logging still follows logException).
    ScriptingObjectPtr InvokeDefault();
    // Invoke when Check passes; else null.
    ScriptingObjectPtr InvokeIfValid();

    ScriptingMethodHandle method;
    ScriptingObjectPtr object = nullptr; // the target; null for a static method
    int logContext = 0;                  // instance ID of the engine object an exception log names
    bool logException = true;
    ScriptingExceptionPtr exception = nullptr; // raised by the last Invoke

protected:
    ScriptingObjectPtr InvokeWithArguments(void** arguments, ScriptingExceptionPtr* out)
    {
        *out = nullptr;
        exception = nullptr;
        if (method.IsNull()) return nullptr;
        qorvax::Exception* raised = nullptr;
        qorvax::Object* result = qorvax::Invoke(reinterpret_cast<const qorvax::Method*>(method.method),
                                                object, arguments, &raised);
        if (__builtin_expect(raised != nullptr, 0))
            return Caught(reinterpret_cast<ScriptingExceptionPtr>(raised), out);
        return reinterpret_cast<ScriptingObjectPtr>(result);
    }
    bool InvokeBoolWithArguments(void** arguments, ScriptingExceptionPtr* out)
    {
        *out = nullptr;
        exception = nullptr;
        if (method.IsNull()) return false;
        qorvax::Exception* raised = nullptr;
        alignas(16) unsigned char value[16] = {};
        const bool stored = qorvax::InvokeValue(reinterpret_cast<const qorvax::Method*>(method.method), object,
                                                arguments, value, &raised);
        if (__builtin_expect(raised != nullptr, 0))
        {
            Caught(reinterpret_cast<ScriptingExceptionPtr>(raised), out);
            return false;
        }
        return stored && value[0] != 0;
    }
    ScriptingObjectPtr Caught(ScriptingExceptionPtr raised, ScriptingExceptionPtr* out);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethodHandle method);
    // Class and method found by name (any parameter count); the method stays empty when absent.
    ScriptingInvocation(const char* assemblyName, const char* namespaceName, const char* className,
                        const char* methodName);
    ScriptingInvocation(ScriptingClassPtr klass, const char* methodName);

    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* out) override
    {
        return InvokeWithArguments(arguments.InArgs(), out);
    }
    using ScriptingInvocationNoArgs::Invoke;
    bool InvokeBool(ScriptingExceptionPtr* out) { return InvokeBoolWithArguments(arguments.InArgs(), out); }
    // 0 on an exception, else the boxed 32-bit result.
    int InvokeInt(ScriptingExceptionPtr* exception);
    // True when the argument count equals the method's parameter count.
    bool Check() override;
    // Drops the arguments that the method does not take; never adds any.
    void AdjustArgumentsToMatchMethod();

    ScriptingArguments& Arguments() { return arguments; }
    void AddBoolean(bool value) { arguments.AddBoolean(value); }
    void AddInt(int32_t value) { arguments.AddInt(value); }
    void AddFloat(float value) { arguments.AddFloat(value); }
    void AddString(const char* utf8) { arguments.AddString(utf8); }
    void AddObject(ScriptingObjectPtr value) { arguments.AddObject(value); }
    void AddStruct(void* value) { arguments.AddStruct(value); }
    void AddArray(ScriptingArrayPtr value) { arguments.AddArray(value); }
    void AddEnum(int32_t value) { arguments.AddEnum(value); }
    void AddInt64(int64_t value) { arguments.AddInt64(value); }
    void AddIntPtr(void* value) { arguments.AddIntPtr(value); }

    ScriptingArguments arguments;
};

// The boundary without an invocation object, for the engine's hottest calls (a coroutine's step):
// a managed exception is logged with `logContext` as its context and kept in *out.
ScriptingObjectPtr ScriptingInvocationLogCaught(ScriptingExceptionPtr raised, int logContext,
                                                ScriptingExceptionPtr* out);

// Calls a static method with the engine object's managed object as its one argument, logging an
// exception. Without a managed object for it the argument is null.
ScriptingObjectPtr ScriptingInvokeWithEngineObject(ScriptingMethodHandle method, Object* engineObject);
