#include "Classes/Tovra/NativeToScriptMessages.h"

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Threads/RecursiveMutex.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const int kMaxValueNesting = 10;

// A script on the main thread may post while a delivery holds the lock: the mutex is recursive.
struct NativeMessageQueue
{
    RecursiveMutex mutex;
    std::vector<QueuedNativeMessage> messages;
};

NativeMessageQueue& GetQueue()
{
    static NativeMessageQueue queue;
    return queue;
}

ScriptingObjectPtr ToManaged(const NativeMessageValue& value, int depth)
{
    if (depth > kMaxValueNesting) return nullptr;
    const ScriptingManager* manager = GetScriptingManager();
    if (manager == nullptr) return nullptr;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    switch (value.kind)
    {
    case NativeMessageValue::kInteger:
        return ScriptingValueBox(common.int_32, &value.intValue);
    case NativeMessageValue::kFloat:
        return ScriptingValueBox(common.floatSingle, &value.floatValue);
    case NativeMessageValue::kString:
        return ScriptingStringNewLength(value.stringValue.data(), value.stringValue.size());
    case NativeMessageValue::kArray:
    {
        ScriptingArrayPtr array = ScriptingArrayNew(common.systemObject, sizeof(void*), value.arrayValue.size());
        for (size_t i = 0; i < value.arrayValue.size(); ++i)
            ScriptingArraySetRef(array, i, ToManaged(value.arrayValue[i], depth + 1));
        return array;
    }
    default:
        return nullptr;
    }
}

// True when some component's method was called.
bool CallReceivers(Tovra::GameObject& gameObject, const std::string& methodName, ScriptingObjectPtr argument)
{
    if (!gameObject.IsActiveInHierarchy()) return false;
    const int gameObjectID = gameObject.GetInstanceID();
    bool called = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != QorvaxBehaviour::kClassID) continue;
        auto& behaviour = static_cast<QorvaxBehaviour&>(gameObject.GetComponentAtIndex(i));
        if (behaviour.GetInstance() == nullptr) continue;
        ScriptingMethodHandle method = ScriptingFindMethodWithFlags(behaviour.GetScriptClass(), methodName.c_str(), 1,
                                                                    kScriptingMethodInstanceOnly);
        if (method.IsNull()) continue;
        behaviour.CallMethodOrStartCoroutine(method, argument);
        called = true;
        if (FindInstanceIDInMap(gameObjectID) == nullptr) break;
    }
    return called;
}

void InstallDelivery(void*)
{
    GetPlayerLoopServices().drainNativeToScriptMessages = &DeliverQueuedMessages;
}

void UninstallDelivery(void*)
{
    if (GetPlayerLoopServices().drainNativeToScriptMessages == &DeliverQueuedMessages)
        GetPlayerLoopServices().drainNativeToScriptMessages = nullptr;
}

InitCleanupRegistrar gDeliveryRegistrar(&InstallDelivery, &UninstallDelivery);
} // namespace

void SendMessageToScripts(const char* objectName, const char* methodName, const char* message)
{
    QueuedNativeMessage queued;
    queued.objectName = objectName != nullptr ? objectName : "";
    queued.methodName = methodName != nullptr ? methodName : "";
    queued.value.kind = NativeMessageValue::kString;
    queued.value.intValue = -1;
    queued.value.floatValue = -1.0f;
    queued.value.stringValue = message != nullptr ? message : "";
    NativeMessageQueue& queue = GetQueue();
    RecursiveMutexGuard lock(queue.mutex);
    queue.messages.push_back(std::move(queued));
}

void DeliverQueuedMessages()
{
    NativeMessageQueue& queue = GetQueue();
    RecursiveMutexGuard lock(queue.mutex);
    if (queue.messages.empty()) return;
    // The count is read again after each message: a delivered method may post more.
    for (size_t i = 0; i < queue.messages.size(); ++i)
    {
        // A copy: posting during the calls may move the queue's storage.
        const std::string objectName = queue.messages[i].objectName;
        const std::string methodName = queue.messages[i].methodName;
        Transform* transform = Transform::FindByRootPath(objectName.c_str());
        Tovra::GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
        {
            ConsolePrintf("SendMessage: object %s not found!\n", objectName.c_str());
            continue;
        }
        ScriptingObjectPtr argument = ToManaged(queue.messages[i].value, 0);
        if (!CallReceivers(*gameObject, methodName, argument))
            ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", objectName.c_str(),
                          methodName.c_str());
    }
    // The storage stays for the next frame.
    queue.messages.clear();
}

size_t GetQueuedNativeMessageCount()
{
    NativeMessageQueue& queue = GetQueue();
    RecursiveMutexGuard lock(queue.mutex);
    return queue.messages.size();
}
