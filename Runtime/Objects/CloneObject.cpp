#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/CloneObject.h"

#include <algorithm>
#include <string>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptComponentInterface.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/PersistentReference.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

namespace
{
enum
{
    kCopyObjectFlag = 0x4000,
    kCloneReadFlags = 0x10004000,
    kAwakeCloned = 4,
};

class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32) override
    {
        auto found = std::lower_bound(m_Table.begin(), m_Table.end(), std::make_pair(int(instanceID), INT32_MIN));
        return found != m_Table.end() && found->first == instanceID ? found->second : instanceID;
    }

private:
    const TempRemapTable& m_Table;
};

GameObject* AsGameObject(Object* object)
{
    return object != nullptr && Object::IsDerivedFrom(object->GetClassID(), kGameObjectClassID)
               ? static_cast<GameObject*>(object)
               : nullptr;
}

Component* AsComponent(Object* object)
{
    return object != nullptr && Object::IsDerivedFrom(object->GetClassID(), kComponentClassID)
               ? static_cast<Component*>(object)
               : nullptr;
}

Transform* CloneGameObjectHierarchy(GameObject& source, Transform* sourceTransform, TempRemapTable& remap)
{
    GameObject* copy = static_cast<GameObject*>(ProduceClone(source));
    remap.push_back(std::make_pair(source.GetInstanceID(), copy->GetInstanceID()));
    GameObject::CopyFieldsForClone(source, *copy);

    for (int i = 0; i < source.GetComponentCount(); ++i)
    {
        Component& component = source.GetComponentAtIndex(i);
        Component* cloned = static_cast<Component*>(ProduceClone(component));
        if (cloned == nullptr)
            continue;
        copy->AddComponentNoAwake(cloned);
        remap.push_back(std::make_pair(component.GetInstanceID(), cloned->GetInstanceID()));
    }
    if (sourceTransform == nullptr)
        return nullptr;
    Transform* copyTransform = dynamic_cast<Transform*>(copy->QueryTransform());
    if (copyTransform == nullptr)
        return nullptr;
    copyTransform->CopyLocalTRS(*sourceTransform);
    for (Transform* child : sourceTransform->GetChildren())
    {
        Transform* childCopy = CloneGameObjectHierarchy(child->GetGameObject(), child, remap);
        if (childCopy == nullptr)
            continue;
        childCopy->SetParentInternal(copyTransform);
        copyTransform->GetChildrenInternal().push_back(childCopy);
    }
    return copyTransform;
}

void AppendCloneSuffix(Object& object)
{
    std::string name = object.GetName();
    name += "(Clone)";
    object.SetName(name.c_str());
}
} // namespace

Object* ProduceClone(Object& source)
{
    Object* copy =
        Object::Produce(source.GetClassID(), AllocateRuntimeInstanceID(), kMemBaseObject, kCreateObjectDefaultNoLock);
    if (copy == nullptr)
        return nullptr;
    // The script decides which fields the copied data fills, so it comes first.
    if (Object::IsDerivedFrom(copy->GetClassID(), kQorvaxBehaviourClassID))
        if (ScriptComponentInterface* scripts = GetScriptComponentInterface())
            scripts->CopyScriptFrom(static_cast<Component&>(*copy), static_cast<Component&>(source));
    return copy;
}

Object* CloneObjectImpl(Object& source, TempRemapTable& remap)
{
    remap.reserve(64);
    GameObject* gameObject = AsGameObject(&source);
    if (gameObject == nullptr)
        if (Component* component = AsComponent(&source))
            gameObject = component->GetGameObjectPtr();

    LockObjectRegistry();
    if (gameObject != nullptr)
        CloneGameObjectHierarchy(*gameObject, dynamic_cast<Transform*>(gameObject->QueryTransform()), remap);
    else if (Object* copy = ProduceClone(source))
        remap.push_back(std::make_pair(source.GetInstanceID(), copy->GetInstanceID()));
    UnlockObjectRegistry();
    std::sort(remap.begin(), remap.end());

    BlockMemoryCacheWriter writer(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(remap);
    PPtrRemapTransfer remapTransfer(kCopyObjectFlag, functor, true);
    for (const std::pair<int, int>& pair : remap)
    {
        Object* original = FindInstanceIDInMap(pair.first);
        Object* copy = FindInstanceIDInMap(pair.second);
        if (original == nullptr || copy == nullptr)
            continue;
        const int classID = original->GetClassID();
        if (classID == kGameObjectClassID || classID == kTransformClassID)
            continue;
        // A rectangle's data is copied without its links: the copies were linked above, and the
        // source's own parent would make the copied root claim a parent that does not list it.
        const int hierarchy = Object::IsDerivedFrom(classID, kTransformClassID) ? int(Transform::kTransferSkipHierarchy) : 0;
        BinaryWriteTransfer write(kCopyObjectFlag | hierarchy);
        write.SetupWrite(writer);
        original->TransferBinaryWrite(write);
        write.CompleteWriting();

        MemoryCacherReadBlocks reader(const_cast<UInt8* const*>(writer.GetBlocks()), writer.GetLength(),
                                      writer.GetBlockSize());
        BinaryReadTransfer read(kCloneReadFlags | hierarchy, copy->GetAllocationLabel());
        read.SetupRead(reader, 0, writer.GetLength());
        copy->TransferBinaryRead(read);
        read.EndReading();
        copy->TransferPPtrRemap(remapTransfer);
    }

    auto found = std::lower_bound(remap.begin(), remap.end(), std::make_pair(source.GetInstanceID(), INT32_MIN));
    if (found == remap.end() || found->first != source.GetInstanceID())
        return nullptr;
    return FindInstanceIDInMap(found->second);
}

void AwakeClonedObjects(TempRemapTable& remap)
{
    // Copies wake in the order loaded objects do: physics bodies before their users, scripts last.
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (const std::pair<int, int>& pair : remap)
        if (Object* copy = FindInstanceIDInMap(pair.second))
        {
            copy->SetHideFlags(0);
            queue.Add(*copy);
        }
    queue.AwakeFromLoad(kAwakeCloned, false);
}

Object* CloneObject(Object& source)
{
    TempRemapTable remap(kMemTempAlloc);
    Object* copy = CloneObjectImpl(source, remap);
    if (copy != nullptr)
        AppendCloneSuffix(*copy);
    AwakeClonedObjects(remap);
    return copy;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable remap(kMemTempAlloc);
    Object* copy = InstantiateObjectAsleep(source, position, rotation, remap);
    if (copy == nullptr)
        return nullptr;
    AwakeClonedObjects(remap);
    return copy;
}

Object* InstantiateObjectAsleep(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                TempRemapTable& remap)
{
    Object* copy = CloneObjectImpl(source, remap);
    if (copy == nullptr)
        return nullptr;
    Transform* transform = nullptr;
    if (Component* component = AsComponent(copy))
        transform = component->GetGameObjectPtr() != nullptr
                        ? dynamic_cast<Transform*>(component->GetGameObjectPtr()->QueryTransform())
                        : nullptr;
    else if (GameObject* gameObject = AsGameObject(copy))
        transform = dynamic_cast<Transform*>(gameObject->QueryTransform());
    AppendCloneSuffix(*copy);
    if (transform != nullptr)
    {
        if (transform->GetClassID() == kRectTransformClassID)
            transform->AwakeAfterLoad(0);
        transform->SetPosition(position);
        transform->SetRotationNormalized(rotation);
    }
    return copy;
}
