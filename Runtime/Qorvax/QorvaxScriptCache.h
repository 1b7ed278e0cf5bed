#pragma once
// The per-class record of a script class: the methods the engine calls by name, looked up once,
// and whether the class can be a script at all. Shared, counted, by every behaviour and script
// asset of the class; the QorvaxManager maps the class key's hash to it.
#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/ScriptComponentInterface.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class Object;
struct SerializationCommandCache;

// The kind's message with the class name for %s ("Unknown" for an empty name); empty for valid
// kinds and unknown codes.
std::string FormatScriptKindMessage(int kind, const char* className);

// Fixed entries of the method table; message entries follow at kScriptMethodFixedCount + message ID.
enum ScriptMethodIndex
{
    kScriptMethodUpdate = 0,
    kScriptMethodLateUpdate = 1,
    kScriptMethodFixedUpdate = 2,
    kScriptMethodAwake = 3,
    kScriptMethodStart = 4,
    kScriptMethodMain = 5,
    kScriptMethodRenderObject = 6,
    kScriptMethodEnable = 7,
    kScriptMethodDisable = 8,
    kScriptMethodDisableInternal = 9,
    kScriptMethodCoroutineStart = 10,
    kScriptMethodCoroutineMain = 11,
    kScriptMethodRenderImage = 12,
    kScriptMethodDrawGizmos = 13,
    kScriptMethodGUI = 14,
    kScriptMethodValidate = 15,
    kScriptMethodSerializeNetView = 16,
    kScriptMethodNetworkInstantiate = 17,
    kScriptMethodDestroy = 18,
    kScriptMethodAudioFilterRead = 19,
    kScriptMethodDidApplyAnimationProperties = 20,
    kScriptMethodFixedCount = 28,
};

struct QorvaxScriptCache
{
    std::atomic<int32_t> referenceCount{1};
    ScriptingClassPtr klass = nullptr;
    dynamic_array<ScriptingMethodHandle> methods;
    int32_t kind = kScriptKindNotInitialized;
    uint32_t keyHash = 0;
    bool isStateMachineBehaviour = false;
    bool sharedBetweenAnimators = false;
    // The class's cached serialization command lists: null until a transfer first asks, installed
    // once (compare-and-swap) and freed with the record.
    std::atomic<SerializationCommandCache*> serializationCommands{nullptr};

    QorvaxScriptCache();

    const ScriptingMethodHandle& GetMethod(int index) const
    {
        static const ScriptingMethodHandle empty;
        return size_t(index) < methods.size() ? methods[index] : empty;
    }

    static void AddReference(QorvaxScriptCache& cache);
    static void Release(QorvaxScriptCache* cache);
};

// "assembly:namespace:nested path", or "ClassNotFound" for null.
std::string ScriptClassKey(ScriptingClassPtr klass);
uint32_t ScriptClassKeyHash(ScriptingClassPtr klass);

// The class's record from the manager's map, or a new one built with `context` (may be null) as
// the context of its messages. The caller adds its reference.
QorvaxScriptCache* GetQorvaxScriptCache(ScriptingClassPtr klass, Object* context = nullptr);
// GetQorvaxScriptCache and AddReference in one step, safe against a concurrent last release.
QorvaxScriptCache* AcquireQorvaxScriptCache(ScriptingClassPtr klass, Object* context = nullptr);

// Decides what a method found under a fixed name becomes: the method or the empty entry.
typedef ScriptingMethodHandle (*ScriptMethodChecker)(ScriptingMethodHandle method, ScriptingClassPtr klass,
                                                     Object* context);
void RegisterScriptMethodSlot(int index, ScriptMethodChecker checker, const char* name);

typedef void (*RPCMethodCallback)(const char* methodName);
void SetRPCMethodCallback(RPCMethodCallback callback);

// Logs why and answers false when the parameters are not exactly `expected` (a System.Object
// parameter takes anything).
bool CheckScriptMethodParameters(ScriptingMethodHandle method, ScriptingClassPtr klass,
                                 const ScriptingClassPtr* expected, int expectedCount, Object* context);
