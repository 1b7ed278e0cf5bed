#include "Runtime/Qorvax/ScriptingObjectServices.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const uint32_t kInvokeCallModes = DelayedCallModeFixedStep | DelayedCallModeFrame;
const uint32_t kDestroyCallModes = DelayedCallModeFixedStep | DelayedCallModeFrame | DelayedCallModeRunOnClear;
const int kHideFlagsDontShowInHierarchy = 4;

void FreeMethodName(void* userData)
{
    std::free(userData);
}

bool SameMethodName(void* userData, void* predicateData)
{
    return std::strcmp(static_cast<const char*>(userData), static_cast<const char*>(predicateData)) == 0;
}

Transform* TransformOfGameObject(Tovra::GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.QueryTransform());
}

bool GameObjectExists(int instanceID)
{
    return FindInstanceIDInMap(instanceID) != nullptr;
}

void DisableBehaviours(Tovra::GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Tovra::Component& component = gameObject.GetComponentAtIndex(i);
        if (Object::IsDerivedFrom(component.GetClassID(), Behaviour::kClassID))
            static_cast<Behaviour&>(component).SetEnabled(false);
    }
}

QorvaxBehaviour* NewScriptObject()
{
    return static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}
} // namespace

bool SendScriptingMessage(Tovra::GameObject& gameObject, const char* methodName, ScriptingObjectPtr value)
{
    if (!gameObject.IsActiveInHierarchy() || gameObject.GetComponentCount() == 0) return false;
    const int gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    // The list may change under the calls: its length is read again each time.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != QorvaxBehaviour::kClassID) continue;
        QorvaxBehaviour& behaviour = static_cast<QorvaxBehaviour&>(gameObject.GetComponentAtIndex(i));
        if (behaviour.GetInstance() == nullptr) continue;
        ScriptingMethodHandle method = behaviour.FindMethodByName(methodName);
        if (method.IsNull()) continue;
        behaviour.CallMethodOrStartCoroutine(method, value);
        received = true;
        if (!GameObjectExists(gameObjectID)) return true;
    }
    return received;
}

bool SendScriptingMessageUpwards(Tovra::GameObject& gameObject, const char* methodName, ScriptingObjectPtr value)
{
    bool received = SendScriptingMessage(gameObject, methodName, value);
    Transform* transform = TransformOfGameObject(gameObject);
    // Parents are identified anew after each call: a receiver may reparent or destroy.
    int parentID = transform != nullptr && transform->GetParent() != nullptr
                       ? transform->GetParent()->GetGameObjectPtr()->GetInstanceID()
                       : 0;
    while (parentID != 0)
    {
        Tovra::GameObject* parent = dynamic_cast<Tovra::GameObject*>(FindInstanceIDInMap(parentID));
        if (parent == nullptr) break;
        received |= SendScriptingMessage(*parent, methodName, value);
        Transform* parentTransform = GameObjectExists(parentID) ? TransformOfGameObject(*parent) : nullptr;
        parentID = parentTransform != nullptr && parentTransform->GetParent() != nullptr
                       ? parentTransform->GetParent()->GetGameObjectPtr()->GetInstanceID()
                       : 0;
    }
    return received;
}

bool BroadcastScriptingMessage(Tovra::GameObject& gameObject, const char* methodName, ScriptingObjectPtr value)
{
    const int gameObjectID = gameObject.GetInstanceID();
    bool received = SendScriptingMessage(gameObject, methodName, value);
    if (!GameObjectExists(gameObjectID)) return received;
    Transform* transform = TransformOfGameObject(gameObject);
    if (transform == nullptr) return received;
    std::vector<int> children;
    children.reserve(size_t(transform->GetChildrenCount()));
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        children.push_back(transform->GetChild(i).GetGameObjectPtr()->GetInstanceID());
    for (int childID : children)
        if (auto* child = dynamic_cast<Tovra::GameObject*>(PPtrToObject(childID)))
            received |= BroadcastScriptingMessage(*child, methodName, value);
    return received;
}

void ScheduleScriptInvoke(QorvaxBehaviour& behaviour, const char* methodName, float delay, float repeatRate)
{
    // Checked before the name is copied: raising does not return, so a copy would be lost.
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
        RaiseTovraException("Invoke repeat rate has to be larger than 0.00001F)");
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr) return;
    char* name = strdup(methodName != nullptr ? methodName : "");
    calls->ScheduleCall(&InvokeScriptCallback, behaviour.GetInstanceID(), delay, name, repeatRate, &FreeMethodName,
                        kInvokeCallModes);
}

void InvokeScriptCallback(Object* object, void* userData)
{
    auto* behaviour = dynamic_cast<QorvaxBehaviour*>(object);
    if (behaviour != nullptr && behaviour->GetInstance() != nullptr)
        behaviour->CallMethodByName(static_cast<const char*>(userData));
}

void CancelScriptInvoke(QorvaxBehaviour& behaviour, const char* methodName)
{
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
    {
        std::string name = methodName != nullptr ? methodName : "";
        calls->CancelCalls(behaviour.GetInstanceID(), &InvokeScriptCallback, &SameMethodName, name.data());
    }
}

void CancelAllScriptInvokes(QorvaxBehaviour& behaviour)
{
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr()) calls->CancelCalls(behaviour.GetInstanceID(), &InvokeScriptCallback);
}

bool IsInvokingScriptMethod(QorvaxBehaviour& behaviour, const char* methodName)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    if (calls == nullptr) return false;
    std::string name = methodName != nullptr ? methodName : "";
    return calls->HasDelayedCall(behaviour.GetInstanceID(), &InvokeScriptCallback, &SameMethodName, name.data());
}

bool IsInvokingAnyScript(QorvaxBehaviour& behaviour)
{
    DelayedCallManager* calls = GetDelayedCallManagerPtr();
    return calls != nullptr && calls->HasDelayedCall(behaviour.GetInstanceID(), &InvokeScriptCallback);
}

void DestroyObjectFromScripting(int instanceID, float delay)
{
    Object* object = PPtrToObject(instanceID);
    if (object == nullptr) return;
    if (delay <= 0.0f)
    {
        if (auto* behaviour = dynamic_cast<Behaviour*>(object))
            behaviour->SetEnabled(false);
        else if (auto* gameObject = dynamic_cast<Tovra::GameObject*>(object))
        {
            DisableBehaviours(*gameObject);
            if (Transform* transform = TransformOfGameObject(*gameObject))
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                    DisableBehaviours(*transform->GetChild(i).GetGameObjectPtr());
        }
    }
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->ScheduleCall(&DelayedDestroyCall, instanceID, delay, nullptr, 0.0f, nullptr, kDestroyCallModes);
}

void DestroyImmediateFromScripting(Object* object, bool /*allowDestroyingAssets*/)
{
    // Assets are never destroyed from a player script, whatever the script asked.
    DestroyObjectWithChecks(object, false);
}

ScriptingArrayPtr ObjectsToScriptingArray(const ScriptingObjectPtr* objects, size_t count,
                                          ScriptingClassPtr elementClass)
{
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, sizeof(void*), count);
    for (size_t i = 0; i < count; ++i) ScriptingArraySetRef(array, i, objects[i]);
    return array;
}

namespace
{
bool KeptInSceneMode(Object& object)
{
    if (object.IsPersistent()) return false;
    if (auto* gameObject = dynamic_cast<Tovra::GameObject*>(&object)) return gameObject->IsActiveInHierarchy();
    auto* component = dynamic_cast<Tovra::Component*>(&object);
    if (component == nullptr) return true;
    if (auto* behaviour = dynamic_cast<QorvaxBehaviour*>(component))
    {
        const int kind = behaviour->GetScriptKind();
        if (kind == kScriptKindScriptableObject || kind == kScriptKindScriptableObjectOther) return true;
    }
    Tovra::GameObject* gameObject = component->GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}
} // namespace

ScriptingArrayPtr FindObjectsOfTypeForScripting(ScriptingObjectPtr systemType, int mode)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const int classID = ScriptingClassToClassID(klass);
    if (classID < 0)
    {
        ErrorString(FormatString("FindAllObjectsOfType: The type has to be derived from TovraEngine.Object. Type is %s.",
                                 ScriptingClassGetName(klass)));
        return nullptr;
    }
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::CollectObjectsOfClass(classID, objects, 0);
    std::vector<ScriptingObjectPtr> kept;
    for (Object* object : objects)
    {
        if (mode != 2 && (object->GetHideFlags() & kHideFlagsDontShowInHierarchy) != 0) continue;
        if (mode == 1 && !KeptInSceneMode(*object)) continue;
        ScriptingObjectPtr managed = object->GetCachedManagedObject();
        if (managed == nullptr) managed = GetOrCreateScriptingWrapper(object);
        if (managed == nullptr || !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(managed), klass)) continue;
        kept.push_back(managed);
    }
    return ObjectsToScriptingArray(kept.data(), kept.size(), klass);
}

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType, bool awake)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
    if (klass == nullptr) return nullptr;
    QorvaxBehaviour* behaviour = NewScriptObject();
    behaviour->SetClass(klass);
    if (awake) ResetObjectAndAwake(*behaviour, true);
    return behaviour->GetInstance();
}

ScriptingObjectPtr CreateScriptableObjectByName(const char* className)
{
    ScriptingManager* manager = GetScriptingManager();
    QorvaxScript* script = manager != nullptr ? FindQorvaxScriptByClassName(manager->m_Scripts, className) : nullptr;
    if (script == nullptr)
    {
        ErrorString(FormatString("Instance of %s couldn't be created because there is no script with that name.",
                                 className));
        return nullptr;
    }
    const int kind = script->GetScriptKind();
    if (kind != kScriptKindScriptableObject && kind != kScriptKindScriptableObjectOther)
    {
        ErrorString(FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                                 "ScriptableObject.",
                                 className));
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        ErrorString(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                                 className));
        return nullptr;
    }
    QorvaxBehaviour* behaviour = NewScriptObject();
    behaviour->SetScript(PPtr<QorvaxScript>(script));
    ResetObjectAndAwake(*behaviour, true);
    return behaviour->GetInstance();
}

void CreateScriptableObjectForNew(ScriptingObjectPtr managed)
{
    if (managed == nullptr || ScriptingObjectGetInstanceID(managed) != 0) return;
    ScriptingClassPtr klass = ScriptingObjectGetClass(managed);
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    const bool hasNamespace = nameSpace != nullptr && *nameSpace != '\0';
    TOVRA_LOG_AT(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of "
                              "new %s.",
                              hasNamespace ? nameSpace : "", hasNamespace ? "." : "", name, name),
                 kLogModeScriptingWarning, 0);
    QorvaxBehaviour* behaviour = NewScriptObject();
    behaviour->SetClass(klass, managed);
    ResetObjectAndAwake(*behaviour, true);
}
