#pragma once
// What the 2D physics tests share: the engine's start-up with the test body and joint classes, and
// a fixture with 2D settings and a time manager in their slots, a fresh world and manager, and game
// objects it destroys again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Physics2DConversions.h"
#include "Runtime/Physics2D/Tests/TestRigidbody2D.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Tests/ObjectStoredForm.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

class b2Fixture;

namespace physics2d_tests
{
// A stored field's name in older data: the current name and the one stored.
struct StoredName
{
    const char* current;
    const char* stored;
};

// Reads `source`'s binary stored form into `target` through a type tree of the class marked with
// the stored version, its fields renamed as given (as older data names them). False when a name is
// not in the layout or the reader stopped early.
template <class T>
bool ReadAsOlderData(T& source, T& target, const char* className, int version,
                     const std::vector<StoredName>& names)
{
    TypeTree tree;
    GenerateTypeTree(source, className, tree, 0);
    tree.GetNode(0).m_Version = SInt16(version);
    for (const StoredName& name : names)
    {
        bool found = false;
        for (size_t i = 0; i < tree.GetNodeCount(); ++i)
            if (std::strcmp(TypeTreeIterator(&tree, i).GetName(), name.current) == 0)
            {
                tree.GetNode(i).m_NameStrOffset = tree.AddString(name.stored);
                found = true;
            }
        if (!found)
            return false;
    }
    const std::vector<UInt8> bytes = WriteStoredForm(source);
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    target.TransferTypeTreeRead(transfer);
    return transfer.EndReading() == data.size();
}


class Physics2DWorldTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object with a Transform on the layer, at the position; a root is inactive until
    // activated, a child active as soon as its parent is.
    GameObject& MakeGameObject(const char* name, const Vector3f& position = Vector3f::zero, Transform* parent = nullptr,
                               uint32_t layer = 0);
    template <class T>
    T& Add(GameObject& gameObject)
    {
        T* component = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->Reset();
        gameObject.AddComponentInternal(component);
        return *component;
    }
    // An active root with a circle of the radius.
    CircleCollider2D& MakeCircle(const char* name, const Vector3f& position, float radius, uint32_t layer = 0);
    // An active root with a dynamic test body and a circle of the radius on it.
    TestRigidbody2D& MakeBall(const char* name, const Vector3f& position, float radius,
                              int interpolation = Rigidbody2DBase::kNoInterpolation, uint32_t layer = 0);
    static Transform& TransformOf(GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.QueryTransform());
    }
    static Transform& TransformOf(Component& component) { return TransformOf(component.GetGameObject()); }
    void Step(int count = 1);
    Physics2DWorld& World() { return *GetPhysics2DWorld(); }

    Physics2DSettings* m_Settings = nullptr;
    TimeManager* m_Time = nullptr;
    Physics2DManager* m_Manager = nullptr;
    std::vector<int> m_GameObjects;
};
} // namespace physics2d_tests
