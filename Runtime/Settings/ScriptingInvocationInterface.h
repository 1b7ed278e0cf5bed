#pragma once
#include "Runtime/Objects/ScriptingObjectInterface.h"

// An opaque managed method; the scripting bridge gives it its meaning.
struct ScriptingMethod;
typedef ScriptingMethod* ScriptingMethodPtr;

// What the settings managers ask of the scripting bridge to call managed methods by name. Without
// one installed no managed class is found.
class ScriptingInvocationInterface
{
public:
    virtual ~ScriptingInvocationInterface() = default;

    // The managed class, or null when absent.
    virtual ScriptingClassPtr GetScriptingClass(const char* assemblyName, const char* namespaceName,
                                                const char* className) = 0;
    // The method with that name and parameter count (-1: any), base classes searched; null when absent.
    virtual ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* methodName,
                                          int parameterCount) = 0;
    virtual bool IsStaticMethod(ScriptingMethodPtr method) = 0;
    virtual int GetParameterCount(ScriptingMethodPtr method) = 0;
    // Calls a static method without arguments. A managed exception is caught and logged by the
    // invocation; the caller continues either way.
    virtual void InvokeStatic(ScriptingMethodPtr method) = 0;
};

void SetScriptingInvocationInterface(ScriptingInvocationInterface* scripting);
ScriptingInvocationInterface* GetScriptingInvocationInterface();
