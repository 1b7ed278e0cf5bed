#include "Runtime/Qorvax/QorvaxScriptCache.h"

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/MurmurHash.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
const char* const kSourceName = "Runtime/Qorvax/QorvaxScriptCache";
const uint32_t kKeySeed = 0xd00dd00d;

struct MethodSlot
{
    const char* name = nullptr;
    ScriptMethodChecker checker = nullptr;
};

RPCMethodCallback gRPCCallback = nullptr;

void LogCacheError(const std::string& message, Object* context)
{
    WriteLogMessage(message.c_str(), 0, kSourceName, 0, kLogModeError,
                    context ? context->GetInstanceID() : 0);
}

const char* ClassNameOf(ScriptingClassPtr klass)
{
    const char* name = klass ? ScriptingClassGetName(klass) : nullptr;
    return name != nullptr ? name : "";
}

ScriptingClassPtr ParameterClass(ScriptingMethodHandle method, int index)
{
    ScriptingTypePtr type = ScriptingMethodGetParameterType(method.method, index);
    return type != nullptr ? ScriptingClassFromType(type) : nullptr;
}

ScriptingMethodHandle CheckRenderImage(ScriptingMethodHandle method, ScriptingClassPtr klass, Object* context)
{
    ScriptingClassPtr texture = GetCoreScriptingClasses().renderTexture;
    const ScriptingClassPtr expected[] = {texture, texture};
    return CheckScriptMethodParameters(method, klass, expected, 2, context) ? method
                                                                            : ScriptingMethodHandle();
}

ScriptingMethodHandle CheckSerializeNetworkView(ScriptingMethodHandle method, ScriptingClassPtr klass,
                                                Object* context)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const ScriptingClassPtr expected[] = {core.bitStream, core.networkMessageInfo};
    const int count = ScriptingMethodParameterCount(method.method) == 1 ? 1 : 2;
    return CheckScriptMethodParameters(method, klass, expected, count, context) ? method
                                                                                : ScriptingMethodHandle();
}

ScriptingMethodHandle CheckNetworkInstantiate(ScriptingMethodHandle method, ScriptingClassPtr klass,
                                              Object* context)
{
    const ScriptingClassPtr expected[] = {GetCoreScriptingClasses().networkMessageInfo};
    return CheckScriptMethodParameters(method, klass, expected, 1, context) ? method
                                                                            : ScriptingMethodHandle();
}

ScriptingMethodHandle CheckAudioFilterRead(ScriptingMethodHandle method, ScriptingClassPtr klass,
                                           Object* context)
{
    const CommonScriptingClasses* common =
        GetScriptingManager() ? &GetScriptingManager()->GetCommonClasses() : nullptr;
    const ScriptingClassPtr expected[] = {common ? common->floatSingleArray : nullptr,
                                          common ? common->int_32 : nullptr};
    return CheckScriptMethodParameters(method, klass, expected, 2, context) ? method
                                                                            : ScriptingMethodHandle();
}

MethodSlot* MethodSlots()
{
    static MethodSlot slots[kScriptMethodFixedCount] = {
        {"Update"},
        {"LateUpdate"},
        {"FixedUpdate"},
        {"Awake"},
        {"Start"},
        {"Main"},
        {"OnRenderObject"},
        {"OnEnable"},
        {"OnDisable"},
        {"OnDisableINTERNAL"},
        {"Start"},
        {"Main"},
        {"OnRenderImage", &CheckRenderImage},
        {"OnDrawGizmos"},
        {"OnGUI"},
        {"OnValidate"},
        {"OnSerializeNetworkView", &CheckSerializeNetworkView},
        {"OnNetworkInstantiate", &CheckNetworkInstantiate},
        {"OnDestroy"},
        {"OnAudioFilterRead", &CheckAudioFilterRead},
        {"OnDidApplyAnimationProperties"},
    };
    return slots;
}

bool IsCoroutineIndex(int index)
{
    return index == kScriptMethodCoroutineStart || index == kScriptMethodCoroutineMain;
}

bool ReturnsEnumerator(ScriptingMethodHandle method)
{
    ScriptingManager* manager = GetScriptingManager();
    ScriptingTypePtr type = ScriptingMethodGetReturnType(method.method);
    return manager != nullptr && type != nullptr &&
           ScriptingClassFromType(type) == manager->GetCommonClasses().iEnumerator;
}

// The class and its bases up to the engine's managed Object, each class's methods in order.
std::vector<ScriptingMethodHandle> CollectMethods(ScriptingClassPtr klass)
{
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    std::vector<ScriptingMethodHandle> methods;
    for (ScriptingClassPtr k = klass; k != nullptr; k = ScriptingClassGetParent(k))
    {
        ScriptingClassGetMethods(k, methods);
        if (k == engineObject) break;
    }
    return methods;
}

ScriptingMethodHandle CheckFixedMethod(int index, ScriptingMethodHandle method, ScriptingClassPtr klass,
                                       Object* context)
{
    const MethodSlot& slot = MethodSlots()[index];
    if (slot.checker != nullptr) return slot.checker(method, klass, context);
    if (ScriptingMethodParameterCount(method.method) != 0)
    {
        LogCacheError(std::string("Script error (") + ClassNameOf(klass) + "): " + slot.name +
                          "() can not take parameters.",
                      context);
        return ScriptingMethodHandle();
    }
    if (ReturnsEnumerator(method) && !IsCoroutineIndex(index))
    {
        if (index != kScriptMethodStart && index != kScriptMethodMain)
            LogCacheError(std::string("Script error (") + ClassNameOf(klass) + "): " + slot.name +
                              "() can not be a coroutine.",
                          context);
        return ScriptingMethodHandle();
    }
    return method;
}

bool ParameterFitsNativeClass(ScriptingClassPtr parameter, int classID)
{
    if (classID < 0 || classID >= kMessageParameterInt || Object::FindClassRecord(classID) == nullptr)
        return false;
    const int parameterClassID = ScriptingClassToClassID(parameter);
    return parameterClassID >= 0 && Object::IsDerivedFrom(classID, parameterClassID);
}

ScriptingMethodHandle ValidateMessageMethod(const MessageIdentifier& message, ScriptingMethodHandle method,
                                            Object* context)
{
    const std::string head = std::string("Script error: ") + message.messageName + "\n";
    const char* const tail = "The message will be ignored.";
    const int count = ScriptingMethodParameterCount(method.method);
    if (count >= 2)
    {
        LogCacheError(head + "The message must have 0 or 1 parameters.\n" + tail, context);
        return ScriptingMethodHandle();
    }
    if (count == 0) return method;
    const int type = message.parameterClassID;
    if (type == 0)
    {
        LogCacheError(head + "The message may not have any parameters.\n" + tail, context);
        return ScriptingMethodHandle();
    }
    ScriptingClassPtr parameter = ParameterClass(method, 0);
    ScriptingManager* manager = GetScriptingManager();
    if (message.scriptParameterName != nullptr && manager != nullptr &&
        ScriptingClassFromName(manager->GetCommonClasses().engineImage, "TovraEngine",
                               message.scriptParameterName) == parameter &&
        parameter != nullptr)
        return method;
    if (manager != nullptr && parameter == manager->GetCommonClasses().systemObject && parameter != nullptr)
        return method;
    if (type >= kMessageParameterInt && manager != nullptr &&
        manager->GetClassIDForScriptingClass(parameter) == type)
        return method;
    if (ParameterFitsNativeClass(parameter, type)) return method;
    if (type == kMessageParameterManagedObject) return method;

    std::string typeName;
    if (type >= 0 && type < kMessageParameterInt && Object::FindClassRecord(type) != nullptr)
        typeName = Object::GetClassNameForID(type);
    else if (message.scriptParameterName != nullptr)
        typeName = message.scriptParameterName;
    LogCacheError(head + "This message parameter has to be of type: " + typeName + "\n" + tail, context);
    return ScriptingMethodHandle();
}

int ClassKind(ScriptingClassPtr klass)
{
    if (klass == nullptr) return kScriptKindNoClass;
    if (ScriptingClassIsAbstract(klass)) return kScriptKindAbstract;
    if (ScriptingClassIsGenericDefinition(klass) || ScriptingClassIsGenericInstance(klass))
        return kScriptKindGeneric;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (core.qorvaxBehaviour != nullptr && ScriptingClassHasParent(klass, core.qorvaxBehaviour))
        return kScriptKindQorvaxBehaviour;
    if (core.scriptableObject != nullptr && ScriptingClassHasParent(klass, core.scriptableObject))
        return kScriptKindScriptableObject;
    return kScriptKindNotDerived;
}

void FillMethodTable(QorvaxScriptCache& cache, Object* context)
{
    ScriptingClassPtr klass = cache.klass;
    const bool hasRegistry = HasMessageHandlerRegistry();
    const int messageCount = hasRegistry ? GetMessageHandlerRegistry().GetMessageCount() : 0;
    cache.methods.resize_initialized(kScriptMethodFixedCount + size_t(messageCount), ScriptingMethodHandle());

    const std::vector<ScriptingMethodHandle> collected = CollectMethods(klass);
    std::map<std::string, ScriptingMethodHandle> byName;
    for (auto it = collected.rbegin(); it != collected.rend(); ++it)
        if (ScriptingMethodIsInstance(it->method)) byName[ScriptingMethodGetName(it->method)] = *it;

    for (int index = 0; index < kScriptMethodFixedCount; ++index)
    {
        const MethodSlot& slot = MethodSlots()[index];
        if (slot.name == nullptr) continue;
        auto found = byName.find(slot.name);
        if (found != byName.end())
            cache.methods[index] = CheckFixedMethod(index, found->second, klass, context);
    }

    for (int id = 0; id < messageCount; ++id)
    {
        const MessageIdentifier message = GetMessageHandlerRegistry().GetMessageIdentifier(id);
        if ((message.options & MessageIdentifier::kSendToScripts) == 0 || message.messageName == nullptr)
            continue;
        auto found = byName.find(message.messageName);
        if (found != byName.end())
            cache.methods[kScriptMethodFixedCount + id] =
                ValidateMessageMethod(message, found->second, context);
    }

    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (gRPCCallback != nullptr && core.rpc != nullptr)
        for (const ScriptingMethodHandle& method : CollectMethods(klass))
            if (ScriptingMethodIsInstance(method.method) &&
                ScriptingMethodHasAttribute(method.method, core.rpc))
                gRPCCallback(ScriptingMethodGetName(method.method));

    cache.isStateMachineBehaviour =
        core.stateMachineBehaviour != nullptr && ScriptingClassHasParent(klass, core.stateMachineBehaviour);
    cache.sharedBetweenAnimators = core.sharedBetweenAnimatorsAttribute != nullptr &&
                                   ScriptingClassHasAttribute(klass, core.sharedBetweenAnimatorsAttribute);
}

QorvaxScriptCache* BuildScriptCache(ScriptingClassPtr klass, uint32_t hash, Object* context)
{
    QorvaxScriptCache* cache = NewObjectWithLabel<QorvaxScriptCache>(kMemScriptManager);
    cache->klass = klass;
    cache->keyHash = hash;
    cache->kind = ClassKind(klass);
    if (cache->kind >= 0) FillMethodTable(*cache, context);
    return cache;
}

void DestroyScriptCache(QorvaxScriptCache* cache)
{
    DestroySerializationCommandCache(cache->serializationCommands.exchange(nullptr));
    DeleteObjectWithLabel(cache, kMemScriptManager);
}
} // namespace

QorvaxScriptCache::QorvaxScriptCache() : methods(kMemDynamicArray) {}

std::string FormatScriptKindMessage(int kind, const char* className)
{
    const char* format = nullptr;
    switch (kind)
    {
    case kScriptKindNotInitialized:
        format = "The class named '%s' is not yet initialized!";
        break;
    case kScriptKindNotDerived:
        format = "The class named '%s' is not derived from QorvaxBehaviour or ScriptableObject!";
        break;
    case -3:
        format = "The class named '%s' does not exist!";
        break;
    case kScriptKindAbstract:
        format = "The class named '%s' is abstract. The script class can't be abstract!";
        break;
    case -5:
        format = "The class named '%s' is an interface. The script can't be an interface!";
        break;
    case kScriptKindGeneric:
        format = "The class named '%s' is generic. Generic QorvaxBehaviours are not supported!";
        break;
    case kScriptKindNoClass:
        return "The referenced script on this Behaviour is missing!";
    default:
        return std::string();
    }
    return FormatString(format, className != nullptr && *className != '\0' ? className : "Unknown");
}

std::string ScriptClassKey(ScriptingClassPtr klass)
{
    if (klass == nullptr) return "ClassNotFound";
    std::string assembly = ScriptingClassGetAssemblyName(klass) ? ScriptingClassGetAssemblyName(klass) : "";
    const size_t dot = assembly.rfind('.');
    if (dot != std::string::npos) assembly.resize(dot);
    std::string path = ClassNameOf(klass);
    for (ScriptingClassPtr outer = ScriptingClassGetDeclaringType(klass); outer != nullptr;
         outer = ScriptingClassGetDeclaringType(outer))
        path = std::string(ClassNameOf(outer)) + "+" + path;
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    return assembly + ":" + (nameSpace ? nameSpace : "") + ":" + path;
}

uint32_t ScriptClassKeyHash(ScriptingClassPtr klass)
{
    const std::string key = ScriptClassKey(klass);
    return MurmurHash2(key.data(), int(key.size()), kKeySeed);
}

QorvaxScriptCache* GetQorvaxScriptCache(ScriptingClassPtr klass, Object* context)
{
    const uint32_t hash = ScriptClassKeyHash(klass);
    if (ScriptingManager* manager = GetScriptingManager())
        if (QorvaxScriptCache* found = manager->FindScriptCache(hash)) return found;
    return BuildScriptCache(klass, hash, context);
}

QorvaxScriptCache* AcquireQorvaxScriptCache(ScriptingClassPtr klass, Object* context)
{
    const uint32_t hash = ScriptClassKeyHash(klass);
    ScriptingManager* manager = GetScriptingManager();
    if (manager != nullptr)
        if (QorvaxScriptCache* found = manager->AcquireScriptCache(hash)) return found;
    QorvaxScriptCache* built = BuildScriptCache(klass, hash, context);
    QorvaxScriptCache::AddReference(*built);
    return built;
}

void QorvaxScriptCache::AddReference(QorvaxScriptCache& cache)
{
    cache.referenceCount.fetch_add(1, std::memory_order_relaxed);
    if (ScriptingManager* manager = GetScriptingManager()) manager->RegisterScriptCache(cache);
}

void QorvaxScriptCache::Release(QorvaxScriptCache* cache)
{
    if (cache == nullptr) return;
    const int32_t left = cache->referenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left > 1) return;
    // What is left is the reference taken when the record was built, which the map holds while
    // the record is registered: no user remains.
    if (left == 1)
    {
        ScriptingManager* manager = GetScriptingManager();
        if (manager != nullptr && !manager->ForgetScriptCache(*cache)) return;
    }
    DestroyScriptCache(cache);
}

void RegisterScriptMethodSlot(int index, ScriptMethodChecker checker, const char* name)
{
    if (index < 0 || index >= kScriptMethodFixedCount) return;
    MethodSlots()[index] = MethodSlot{name, checker};
}

void SetRPCMethodCallback(RPCMethodCallback callback)
{
    gRPCCallback = callback;
}

bool CheckScriptMethodParameters(ScriptingMethodHandle method, ScriptingClassPtr klass,
                                 const ScriptingClassPtr* expected, int expectedCount, Object* context)
{
    const char* methodName = ScriptingMethodGetName(method.method);
    if (ScriptingMethodParameterCount(method.method) != expectedCount)
    {
        LogCacheError(
            FormatString("%sThe function must have exactly %i parameters.\n%s",
                         FormatString("Script error (%s): %s.\n", ClassNameOf(klass), methodName).c_str(),
                         expectedCount, "The function will be ignored."),
            context);
        return false;
    }
    ScriptingManager* manager = GetScriptingManager();
    ScriptingClassPtr systemObject = manager ? manager->GetCommonClasses().systemObject : nullptr;
    for (int i = 0; i < expectedCount; ++i)
    {
        ScriptingClassPtr parameter = ParameterClass(method, i);
        if (parameter != nullptr && parameter == systemObject) continue;
        if (expected[i] != nullptr && parameter != nullptr && ScriptingClassHasParent(expected[i], parameter))
            continue;
        std::string names;
        for (int e = 0; e < expectedCount; ++e)
        {
            if (e > 0) names += " and ";
            names += ClassNameOf(expected[e]);
        }
        LogCacheError(FormatString("Script error(%s): %s.\n", ClassNameOf(klass), methodName) +
                          "The function parameters have to be of type: " + names + ".\n" +
                          "The function will be ignored.",
                      context);
        return false;
    }
    return true;
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_RPCMethodCallbackCensus("SetRPCMethodCallback", [] { return gRPCCallback != nullptr; });
