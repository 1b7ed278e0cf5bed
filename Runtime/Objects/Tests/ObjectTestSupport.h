#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TransformHierarchyInterface.h"

// Collects every logged message while alive.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& Messages() const { return m_Messages; }
    int Count(const std::string& message) const;
    void Clear() { m_Messages.clear(); }

private:
    static void Callback(const char* message, const char*, int, bool);
    std::vector<std::string> m_Messages;
};

// A component that answers any class identifier, so that tests can stand in for engine classes
// that are registered but not built yet (renderers, colliders, transforms).
class FakeComponent : public Component
{
public:
    FakeComponent(MemoryLabel label, int classID) : Component(label), m_ClassID(classID) {}
    int GetClassID() const override { return m_ClassID; }
    void SetInstanceIDForTest(int instanceID) { SetInstanceIDAndClassBits(instanceID); }

    void AwakeAfterLoad(int mode) override;
    void Deactivate(int mode) override;
    uint32_t GetMessageMask() override { return m_MessageMask; }
    void OnMessageMaskChanged(uint32_t mask) override { m_SeenMasks.push_back(mask); }
    void WillDestroyComponent() override { ++m_WillDestroyCalls; }

    int m_ClassID;
    uint32_t m_MessageMask = 0;
    std::vector<uint32_t> m_SeenMasks;
    int m_WillDestroyCalls = 0;
    std::vector<int> m_DeactivateModes;
    std::vector<int> m_AwakeModes;
    // Optional hooks run from AwakeAfterLoad and Deactivate.
    std::function<void(FakeComponent&)> m_OnAwake;
    std::function<void(FakeComponent&)> m_OnDeactivate;
};

// Every awake of a FakeComponent in order, as (instance identifier, mode).
std::vector<std::pair<int, int>>& AwakeLog();

// A transform hierarchy over fake transforms: parent and child lists kept here.
class TestTransformHierarchy : public TransformHierarchyInterface
{
public:
    TestTransformHierarchy() { SetTransformHierarchyInterface(this); }
    ~TestTransformHierarchy() override { SetTransformHierarchyInterface(nullptr); }

    void SetParent(Component& child, Component* parent);

    Component* GetParent(Component& transform) override;
    int GetChildCount(Component& transform) override;
    Component* GetChild(Component& transform, int index) override;
    void MergeTransform(Component& source, Component& destination, bool withValues) override;

    std::map<Component*, Component*> parents;
    std::map<Component*, std::vector<Component*>> children;
    // Merges in call order: (source, destination, with values).
    std::vector<std::tuple<Component*, Component*, bool>> merges;
};

FakeComponent* NewFakeComponent(int classID);
GameObject* NewGameObject(const char* name);
// A game object with a fake transform of the given class as its first component.
GameObject* NewGameObjectWithTransform(const char* name, int transformClassID = kTransformClassID);

// The identifiers of the first two objects created in the process (by the test environment).
int FirstRuntimeInstanceID(int index);
size_t InstanceIDMapBucketsAtCreation();
// Deletes the components (in list order) and then the game object; no messages are sent.
void DestroyGameObjectAndComponents(GameObject* gameObject);
