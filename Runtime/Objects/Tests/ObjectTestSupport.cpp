#include "Runtime/Objects/Tests/ObjectTestSupport.h"

#include <algorithm>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"

namespace
{
LogCapture* gCapture = nullptr;
int gFirstRuntimeIDs[2];
size_t gBucketsAtCreation = 0;

// Start-up as the engine runs it, for the tables this area owns.
class ObjectsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RunInitCallbacks();
        gBucketsAtCreation = GetInstanceIDMapBucketCount();
        // Nothing has been created yet: these are the first run-time identifiers of the process.
        for (int& id : gFirstRuntimeIDs)
        {
            Object* object = Object::AssignNewInstanceID(NewObjectWithLabel<Object>(kMemBaseObject, kMemBaseObject));
            id = object->GetInstanceID();
            Object::DeleteObjectNow(object);
        }
        RegisterGeneratedClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        InitializeGlobalManagerSlots();
        InitializeAllClasses();
        BuildMessageHandlerTable();
    }
    void TearDown() override
    {
        CleanupAllClasses();
        RunCleanupCallbacks();
    }
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new ObjectsEnvironment);
} // namespace

int FirstRuntimeInstanceID(int index)
{
    return gFirstRuntimeIDs[index];
}

size_t InstanceIDMapBucketsAtCreation()
{
    return gBucketsAtCreation;
}

LogCapture::LogCapture()
{
    gCapture = this;
    GetGlobalCallbacks().logMessage.Register(&LogCapture::Callback);
}

LogCapture::~LogCapture()
{
    GetGlobalCallbacks().logMessage.Unregister(&LogCapture::Callback);
    gCapture = nullptr;
}

void LogCapture::Callback(const char* message, const char*, int, bool)
{
    if (gCapture != nullptr)
        gCapture->m_Messages.push_back(message);
}

int LogCapture::Count(const std::string& message) const
{
    return int(std::count(m_Messages.begin(), m_Messages.end(), message));
}

std::vector<std::pair<int, int>>& AwakeLog()
{
    static std::vector<std::pair<int, int>> log;
    return log;
}

void FakeComponent::AwakeAfterLoad(int mode)
{
    m_AwakeModes.push_back(mode);
    AwakeLog().push_back(std::make_pair(GetInstanceID(), mode));
    if (m_OnAwake)
        m_OnAwake(*this);
}

void FakeComponent::Deactivate(int mode)
{
    m_DeactivateModes.push_back(mode);
    if (m_OnDeactivate)
        m_OnDeactivate(*this);
}

void TestTransformHierarchy::SetParent(Component& child, Component* parent)
{
    if (Component* old = parents[&child])
    {
        auto& list = children[old];
        list.erase(std::remove(list.begin(), list.end(), &child), list.end());
    }
    parents[&child] = parent;
    if (parent != nullptr)
        children[parent].push_back(&child);
}

Component* TestTransformHierarchy::GetParent(Component& transform)
{
    auto found = parents.find(&transform);
    return found == parents.end() ? nullptr : found->second;
}

int TestTransformHierarchy::GetChildCount(Component& transform)
{
    auto found = children.find(&transform);
    return found == children.end() ? 0 : int(found->second.size());
}

Component* TestTransformHierarchy::GetChild(Component& transform, int index)
{
    return children[&transform][size_t(index)];
}

void TestTransformHierarchy::MergeTransform(Component& source, Component& destination, bool withValues)
{
    merges.emplace_back(&source, &destination, withValues);
    if (Component* parent = GetParent(source))
    {
        auto& list = children[parent];
        std::replace(list.begin(), list.end(), &source, &destination);
        parents[&destination] = parent;
        parents[&source] = nullptr;
    }
    for (Component* child : children[&source])
    {
        parents[child] = &destination;
        children[&destination].push_back(child);
    }
    children.erase(&source);
    parents.erase(&source);
}

FakeComponent* NewFakeComponent(int classID)
{
    FakeComponent* component = NewObjectWithLabel<FakeComponent>(kMemBaseObject, kMemBaseObject, classID);
    Object::AssignNewInstanceID(component);
    return component;
}

GameObject* NewGameObject(const char* name)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->SetName(name);
    return gameObject;
}

GameObject* NewGameObjectWithTransform(const char* name, int transformClassID)
{
    GameObject* gameObject = NewGameObject(name);
    gameObject->AddComponentInternal(NewFakeComponent(transformClassID));
    return gameObject;
}

void DestroyGameObjectAndComponents(GameObject* gameObject)
{
    while (gameObject->GetComponentCount() > 0)
    {
        Component* component = &gameObject->GetComponentAtIndex(0);
        gameObject->GetComponentContainerInternal().erase(gameObject->GetComponentContainerInternal().begin());
        Object::DeleteObjectNow(component);
    }
    Object::DeleteObjectNow(gameObject);
}
