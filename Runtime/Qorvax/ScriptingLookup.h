#pragma once
// Managed classes and methods named by text, and the class caches that modules fill with them.
#include "Runtime/Qorvax/ScriptingTypes.h"

enum ScriptingMethodLookupFlags
{
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodNoParameters = 4,
    kScriptingMethodThisClassOnly = 8, // base classes are not searched
};

// A module's class cache: the fill callback runs at once when the module first uses its cache and
// again when the runtime's manager becomes ready; the clear callbacks are kept only.
typedef void (*ScriptingClassCacheCallback)();
void RegisterScriptingClassCacheCallbacks(ScriptingClassCacheCallback fill,
                                          ScriptingClassCacheCallback clear);
void InvokeScriptingClassCacheFillCallbacks();
bool IsScriptingClassCacheFillCallbackRegistered(ScriptingClassCacheCallback fill);
// For a cache: the byte offset of the named field in an object of the class; -1 without the class
// or the field.
int ScriptingClassGetFieldOffset(ScriptingClassPtr klass, const char* name);

// The assembly name does not restrict the search: the core library is searched first.
ScriptingClassPtr ScriptingFindClass(const char* assemblyName, const char* namespaceName,
                                     const char* className);
// Logs "Unable to find type [%s]%s.%s" when nothing is found.
ScriptingClassPtr ScriptingFindClassOrError(const char* assemblyName, const char* namespaceName,
                                            const char* className);
ScriptingMethodHandle ScriptingFindMethodByNames(const char* assemblyName, const char* namespaceName,
                                                 const char* className, const char* methodName);
// Logs "Unable to find method %s in [%s]%s.%s" when nothing is found.
ScriptingMethodHandle ScriptingFindMethodOrError(const char* assemblyName, const char* namespaceName,
                                                 const char* className, const char* methodName);

// Methods by name and parameter count (-1: any). Overloads differ by parameter count only; open
// generic methods are never found; a method that fails the flags does not hide a base class's.
ScriptingMethodHandle ScriptingFindMethod(ScriptingClassPtr klass, const char* methodName,
                                          int parameterCount);
ScriptingMethodHandle ScriptingFindMethodWithFlags(ScriptingClassPtr klass, const char* methodName,
                                                   int parameterCount, int flags);
ScriptingMethodHandle ScriptingFindMethodInHierarchy(ScriptingClassPtr klass, const char* methodName,
                                                     int flags);
// The first method of that name in the class or its bases up to, not including, the stop class.
ScriptingMethodHandle ScriptingFindMethodBelow(const char* methodName, ScriptingClassPtr klass,
                                               ScriptingClassPtr stopClass);
ScriptingClassPtr SkipGenericDefinitions(ScriptingClassPtr klass, ScriptingClassPtr stopClass);

// The core library's classes and methods that the engine uses everywhere.
struct CommonScriptingClasses
{
    ScriptingImagePtr engineImage = nullptr;
    ScriptingClassPtr iEnumerator = nullptr;
    ScriptingClassPtr systemObject = nullptr;
    ScriptingClassPtr systemString = nullptr;
    ScriptingClassPtr int_32 = nullptr;
    ScriptingClassPtr floatSingle = nullptr;
    ScriptingClassPtr floatDouble = nullptr;
    ScriptingClassPtr byte = nullptr;
    ScriptingClassPtr character = nullptr;
    ScriptingClassPtr intptr = nullptr;
    ScriptingClassPtr uInt_16 = nullptr;
    ScriptingClassPtr uInt_32 = nullptr;
    ScriptingClassPtr int_16 = nullptr;
    ScriptingClassPtr int_64 = nullptr;
    ScriptingClassPtr boolean = nullptr;
    ScriptingClassPtr multicastDelegate = nullptr;
    ScriptingClassPtr hashtable = nullptr;
    ScriptingClassPtr arrayList = nullptr;
    ScriptingClassPtr iList = nullptr;
    ScriptingClassPtr iDictionary = nullptr;
    ScriptingClassPtr dateTime = nullptr;
    ScriptingMethodHandle iEnumeratorMoveNext;
    ScriptingMethodHandle iEnumeratorCurrent;
    ScriptingMethodHandle iDisposableDispose;
    ScriptingClassPtr systemEnum = nullptr;
    ScriptingClassPtr floatSingleArray = nullptr;
};

// Runs every fill callback, then looks the common classes up (a missing one is logged and stays null).
void FillCommonScriptingClasses(CommonScriptingClasses& classes);
