#include "Runtime/Qorvax/ScriptingLookup.h"

#include <cstring>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

using namespace scripting_detail;

namespace
{
CallbackArray<ScriptingClassCacheCallback> gFillCallbacks;
CallbackArray<ScriptingClassCacheCallback> gClearCallbacks;

const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

void RegisterScriptingClassCacheCallbacks(ScriptingClassCacheCallback fill, ScriptingClassCacheCallback clear)
{
    gFillCallbacks.Register(fill);
    gClearCallbacks.Register(clear);
}

void InvokeScriptingClassCacheFillCallbacks()
{
    gFillCallbacks.Invoke();
}

bool IsScriptingClassCacheFillCallbackRegistered(ScriptingClassCacheCallback fill)
{
    return gFillCallbacks.IsRegistered(fill);
}

int ScriptingClassGetFieldOffset(ScriptingClassPtr klass, const char* name)
{
    ScriptingFieldPtr field = klass != nullptr ? ScriptingClassGetField(klass, name) : nullptr;
    return field != nullptr ? ScriptingFieldGetOffset(field) : -1;
}

ScriptingClassPtr ScriptingFindClass(const char* assemblyName, const char* namespaceName, const char* className)
{
    if (const QorvaxManager* manager = GetQorvaxManager())
        return manager->FindClass(assemblyName, Text(namespaceName), Text(className));
    const std::string nameSpace = Text(namespaceName), name = Text(className);
    if (qorvax::Class* klass = qorvax::FindClass(qorvax::GetCorlibImage(), nameSpace, name))
        return Engine(klass);
    // Before the global managers are loaded only the core library and the images declared so far exist.
    return Engine(qorvax::FindClassAnywhere(nameSpace, name));
}

ScriptingClassPtr ScriptingFindClassOrError(const char* assemblyName, const char* namespaceName,
                                            const char* className)
{
    ScriptingClassPtr klass = ScriptingFindClass(assemblyName, namespaceName, className);
    if (klass == nullptr)
        ErrorString(FormatString("Unable to find type [%s]%s.%s", Text(assemblyName), Text(namespaceName),
                                 Text(className)));
    return klass;
}

ScriptingMethodHandle ScriptingFindMethodByNames(const char* assemblyName, const char* namespaceName,
                                                 const char* className, const char* methodName)
{
    ScriptingClassPtr klass = ScriptingFindClass(assemblyName, namespaceName, className);
    if (klass == nullptr) return ScriptingMethodHandle();
    return ScriptingFindMethod(klass, methodName, -1);
}

ScriptingMethodHandle ScriptingFindMethodOrError(const char* assemblyName, const char* namespaceName,
                                                 const char* className, const char* methodName)
{
    ScriptingMethodHandle method =
        ScriptingFindMethodByNames(assemblyName, namespaceName, className, methodName);
    if (method.IsNull())
        ErrorString(FormatString("Unable to find method %s in [%s]%s.%s", Text(methodName),
                                 Text(assemblyName), Text(namespaceName), Text(className)));
    return method;
}

ScriptingMethodHandle ScriptingFindMethod(ScriptingClassPtr klass, const char* methodName, int parameterCount)
{
    return ScriptingFindMethodWithFlags(klass, methodName, parameterCount, 0);
}

ScriptingMethodHandle ScriptingFindMethodWithFlags(ScriptingClassPtr klass, const char* methodName,
                                                   int parameterCount, int flags)
{
    if (methodName == nullptr) return ScriptingMethodHandle();
    for (const qorvax::Class* k = Kit(klass); k != nullptr; k = k->GetParent())
    {
        for (qorvax::Method* method : k->GetMethods())
        {
            if (method->GetName() != methodName) continue;
            if (parameterCount != -1 && method->GetParameterCount() != parameterCount) continue;
            if (method->IsGeneric() && !method->IsInflated()) continue;
            if ((flags & kScriptingMethodStaticOnly) && method->IsInstance()) continue;
            if ((flags & kScriptingMethodInstanceOnly) && !method->IsInstance()) continue;
            if ((flags & kScriptingMethodNoParameters) && method->GetParameterCount() != 0) continue;
            return ScriptingMethodHandle(Engine(method));
        }
        if (flags & kScriptingMethodThisClassOnly) break;
    }
    return ScriptingMethodHandle();
}

ScriptingMethodHandle ScriptingFindMethodInHierarchy(ScriptingClassPtr klass, const char* methodName,
                                                     int flags)
{
    if (klass == nullptr) return ScriptingMethodHandle();
    return ScriptingFindMethodWithFlags(klass, methodName, -1, flags);
}

ScriptingMethodHandle ScriptingFindMethodBelow(const char* methodName, ScriptingClassPtr klass,
                                               ScriptingClassPtr stopClass)
{
    for (ScriptingClassPtr k = klass; k != nullptr && k != stopClass; k = ScriptingClassGetParent(k))
    {
        ScriptingMethodHandle method =
            ScriptingFindMethodWithFlags(k, methodName, -1, kScriptingMethodThisClassOnly);
        if (method.IsValid()) return method;
    }
    return ScriptingMethodHandle();
}

ScriptingClassPtr SkipGenericDefinitions(ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    while (klass != nullptr && klass != stopClass && ScriptingClassIsGenericDefinition(klass))
        klass = ScriptingClassGetParent(klass);
    return klass;
}

void FillCommonScriptingClasses(CommonScriptingClasses& classes)
{
    InvokeScriptingClassCacheFillCallbacks();

    ScriptingClassPtr engineObject = ScriptingFindClass("TovraEngine.dll", "TovraEngine", "Object");
    classes.engineImage = engineObject != nullptr ? ScriptingClassGetImage(engineObject) : nullptr;

    const char* corlib = "mscorlib.dll";
    classes.iEnumerator = ScriptingFindClassOrError(corlib, "System.Collections", "IEnumerator");
    classes.systemObject = ScriptingFindClassOrError(corlib, "System", "Object");
    classes.systemString = ScriptingFindClassOrError(corlib, "System", "String");
    classes.int_32 = ScriptingFindClassOrError(corlib, "System", "Int32");
    classes.floatSingle = ScriptingFindClassOrError(corlib, "System", "Single");
    classes.floatDouble = ScriptingFindClassOrError(corlib, "System", "Double");
    classes.byte = ScriptingFindClassOrError(corlib, "System", "Byte");
    classes.character = ScriptingFindClassOrError(corlib, "System", "Char");
    classes.intptr = ScriptingFindClassOrError(corlib, "System", "IntPtr");
    classes.uInt_16 = ScriptingFindClassOrError(corlib, "System", "UInt16");
    classes.uInt_32 = ScriptingFindClassOrError(corlib, "System", "UInt32");
    classes.int_16 = ScriptingFindClassOrError(corlib, "System", "Int16");
    classes.int_64 = ScriptingFindClassOrError(corlib, "System", "Int64");
    classes.boolean = ScriptingFindClassOrError(corlib, "System", "Boolean");
    classes.multicastDelegate = ScriptingFindClassOrError(corlib, "System", "MulticastDelegate");
    classes.hashtable = ScriptingFindClassOrError(corlib, "System.Collections", "Hashtable");
    classes.arrayList = ScriptingFindClassOrError(corlib, "System.Collections", "ArrayList");
    classes.iList = ScriptingFindClassOrError(corlib, "System.Collections", "IList");
    classes.iDictionary = ScriptingFindClassOrError(corlib, "System.Collections", "IDictionary");
    classes.dateTime = ScriptingFindClassOrError(corlib, "System", "DateTime");
    classes.iEnumeratorMoveNext =
        ScriptingFindMethodOrError(corlib, "System.Collections", "IEnumerator", "MoveNext");
    classes.iEnumeratorCurrent =
        ScriptingFindMethodOrError(corlib, "System.Collections", "IEnumerator", "get_Current");
    classes.iDisposableDispose = ScriptingFindMethodOrError(corlib, "System", "IDisposable", "Dispose");
    classes.systemEnum = ScriptingFindClassOrError(corlib, "System", "Enum");
    classes.floatSingleArray =
        classes.floatSingle != nullptr ? ScriptingArrayClassGet(classes.floatSingle, 1) : nullptr;
}
