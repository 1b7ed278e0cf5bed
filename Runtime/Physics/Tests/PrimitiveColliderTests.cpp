#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

using namespace physics_tests;

namespace
{
// Where m_Direction lies in a capsule's stored form: the component's and collider's fields
// (12 + 12 + 4 bytes), then radius and height.
const size_t kStoredDirectionOffset = 36;

physkit::PxBoxGeometry BoxGeometryOf(const BoxCollider& box)
{
    physkit::PxBoxGeometry geometry;
    EXPECT_TRUE(box.GetShape() != nullptr && box.GetShape()->getBoxGeometry(geometry));
    return geometry;
}

physkit::PxCapsuleGeometry CapsuleGeometryOf(const CapsuleCollider& capsule)
{
    physkit::PxCapsuleGeometry geometry;
    EXPECT_TRUE(capsule.GetShape() != nullptr && capsule.GetShape()->getCapsuleGeometry(geometry));
    return geometry;
}

class PrimitiveColliderTest : public PhysicsWorld
{
protected:
    // A collider on a child of a parent with the scale.
    template <class T>
    T& UnderScale(const Vector3f& scale)
    {
        GameObject& parent = MakeGameObject("Scaled");
        TransformOf(parent).SetLocalScale(scale);
        GameObject& child = MakeGameObject("Shape", &TransformOf(parent));
        T& collider = Add<T>(child);
        m_Parent = &parent;
        return collider;
    }
    // A capsule whose stored direction is the axis, loaded before it is woken.
    CapsuleCollider& CapsuleAlong(int direction)
    {
        GameObject& gameObject = MakeGameObject("Capsule");
        CapsuleCollider& capsule = Add<CapsuleCollider>(gameObject);
        std::vector<UInt8> bytes = WriteStoredForm(capsule);
        std::memcpy(bytes.data() + kStoredDirectionOffset, &direction, 4);
        Tovra::GameObject* owner = capsule.GetGameObjectPtr();
        ReadStoredForm(capsule, bytes);
        EXPECT_EQ(capsule.GetGameObjectPtr(), owner);
        gameObject.Activate();
        return capsule;
    }
    GameObject* m_Parent = nullptr;
};
} // namespace

TEST_F(PrimitiveColliderTest, BoxHalfExtentsFollowTheLossyWorldScale)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        Vector3f size;
        physkit::PxVec3 halfExtents;
    };
    const float tiny = 1.1920929e-7f;
    const Case cases[] = {
        {"size 1 under (2, 1, 0.5)", Vector3f(2, 1, 0.5f), Vector3f(1, 1, 1), physkit::PxVec3(1, 0.5f, 0.25f)},
        {"a zero axis", Vector3f(1, 1, 1), Vector3f(0, 1, 1), physkit::PxVec3(tiny, 0.5f, 0.5f)},
        {"a zero scale", Vector3f(1, 0, 1), Vector3f(1, 1, 1), physkit::PxVec3(0.5f, tiny, 0.5f)},
        {"a negative scale", Vector3f(-2, 1, 1), Vector3f(1, 1, 1), physkit::PxVec3(1, 0.5f, 0.5f)},
        {"a negative size", Vector3f(1, 1, 1), Vector3f(1, -3, 1), physkit::PxVec3(0.5f, 1.5f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxCollider& box = UnderScale<BoxCollider>(c.scale);
        box.SetSize(c.size);
        m_Parent->Activate();
        EXPECT_EQ(BoxGeometryOf(box).halfExtents, c.halfExtents);
    }
}

TEST_F(PrimitiveColliderTest, BoxChangesReplaceTheGeometryInPlace)
{
    BoxCollider& box = UnderScale<BoxCollider>(Vector3f(1, 1, 1));
    m_Parent->Activate();
    physkit::PxShape* shape = box.GetShape();
    box.SetSize(Vector3f(2, 4, 6));
    EXPECT_EQ(box.GetShape(), shape);
    EXPECT_EQ(BoxGeometryOf(box).halfExtents, physkit::PxVec3(1, 2, 3));

    // A scale change above reaches the shape; the centre moves the static actor.
    TransformOf(*m_Parent).SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(BoxGeometryOf(box).halfExtents, physkit::PxVec3(2, 4, 6));
    box.SetCenter(Vector3f(0, 1, 0));
    EXPECT_EQ(box.GetShape()->getActor()->getGlobalPose().p, physkit::PxVec3(0, 2, 0));
    EXPECT_EQ(box.GetShape(), shape);

    box.FullReset();
    EXPECT_EQ(box.GetSize(), Vector3f::one);
    EXPECT_EQ(box.GetCenter(), Vector3f::zero);
    EXPECT_EQ(BoxGeometryOf(box).halfExtents, physkit::PxVec3(1, 1, 1));
}

TEST_F(PrimitiveColliderTest, CapsuleGeometryFromRadiusHeightAndScale)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        float radius;
        float height;
        float expectedRadius;
        float expectedHalfHeight;
    };
    const Case cases[] = {
        {"unscaled", Vector3f(1, 1, 1), 0.5f, 3.0f, 0.5f, 1.0f},
        {"Y capsule under (3, 1, 2)", Vector3f(3, 1, 2), 0.25f, 4.0f, 0.75f, 1.25f},
        {"shorter than its caps", Vector3f(1, 1, 1), 0.5f, 0.5f, 0.5f, 0.5e-5f},
        {"zero radius", Vector3f(1, 1, 1), 0.0f, 2.0f, 1e-5f, 1.0f},
        {"zero height", Vector3f(1, 1, 1), 0.0f, 0.0f, 1e-5f, 0.5e-5f},
        {"negative scales", Vector3f(-1, -2, -1), 0.5f, 2.0f, 0.5f, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CapsuleCollider& capsule = UnderScale<CapsuleCollider>(c.scale);
        capsule.SetRadius(c.radius);
        capsule.SetHeight(c.height);
        m_Parent->Activate();
        const physkit::PxCapsuleGeometry geometry = CapsuleGeometryOf(capsule);
        EXPECT_FLOAT_EQ(geometry.radius, c.expectedRadius);
        EXPECT_FLOAT_EQ(geometry.halfHeight, c.expectedHalfHeight);
    }
}

TEST_F(PrimitiveColliderTest, CapsuleAxisTurnsTheKitsXAxis)
{
    struct Case
    {
        int direction;
        physkit::PxQuat rotation;
        Vector3f extent;
    };
    const Case cases[] = {
        {0, physkit::PxQuat(0, 0, 0, 1), Vector3f(1.5f, 0.5f, 0.5f)},
        {1, physkit::PxQuat(0, 0, -0.70710677f, 0.70710677f), Vector3f(0.5f, 1.5f, 0.5f)},
        {2, physkit::PxQuat(0, 0.70710677f, 0, 0.70710677f), Vector3f(0.5f, 0.5f, 1.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.direction);
        CapsuleCollider& capsule = CapsuleAlong(c.direction);
        capsule.SetHeight(3.0f);
        EXPECT_EQ(capsule.GetDirection(), c.direction);
        const physkit::PxQuat rotation = capsule.GetShape()->getActor()->getGlobalPose().q;
        EXPECT_EQ(rotation.x, c.rotation.x);
        EXPECT_EQ(rotation.y, c.rotation.y);
        EXPECT_EQ(rotation.z, c.rotation.z);
        EXPECT_EQ(rotation.w, c.rotation.w);
        const AABB bounds = capsule.GetBounds();
        EXPECT_TRUE(CompareApproximately(bounds.m_Extent, c.extent, 1e-5f));
        EXPECT_EQ(bounds.m_Center, Vector3f::zero);
    }
}

TEST_F(PrimitiveColliderTest, OlderBoxDataStoresHalfTheSize)
{
    BoxCollider layout(kMemBaseObject);
    layout.Reset();
    layout.SetSize(Vector3f(0.5f, 0.5f, 0.5f));
    const std::vector<UInt8> bytes = WriteStoredForm(layout);
    TypeTree tree;
    GenerateTypeTree(layout, "BoxCollider", tree, 0);
    tree.GetNode(0).m_Version = 1;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        if (std::strcmp(TypeTreeIterator(&tree, i).GetName(), "m_Size") == 0)
            tree.GetNode(i).m_NameStrOffset = tree.AddString("m_Extents");

    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    BoxCollider loaded(kMemBaseObject);
    loaded.Reset();
    loaded.TransferTypeTreeRead(transfer);
    EXPECT_EQ(transfer.EndReading(), data.size());
    EXPECT_EQ(loaded.GetSize(), Vector3f(1, 1, 1));
}

TEST_F(PrimitiveColliderTest, DamagedStoredFormsKeepTheDefaults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    {
        BoxCollider written(kMemBaseObject);
        written.Reset();
        written.SetSize(Vector3f(2, nan, 2));
        BoxCollider loaded(kMemBaseObject);
        loaded.Reset();
        LogCapture log;
        ReadStoredForm(loaded, WriteStoredForm(written));
        EXPECT_EQ(CountContaining(log, "The stored BoxCollider is damaged"), 1);
        EXPECT_EQ(loaded.GetSize(), Vector3f::one);
    }
    for (int direction : {-1, 3})
    {
        CapsuleCollider written(kMemBaseObject);
        written.Reset();
        written.SetRadius(2.0f);
        std::vector<UInt8> bytes = WriteStoredForm(written);
        std::memcpy(bytes.data() + kStoredDirectionOffset, &direction, 4);
        CapsuleCollider loaded(kMemBaseObject);
        loaded.Reset();
        LogCapture log;
        ReadStoredForm(loaded, bytes);
        EXPECT_EQ(CountContaining(log, "The stored CapsuleCollider is damaged"), 1);
        EXPECT_EQ(loaded.GetDirection(), 1);
        EXPECT_EQ(loaded.GetRadius(), 0.5f);
    }
    {
        CapsuleCollider written(kMemBaseObject);
        written.Reset();
        written.SetHeight(nan);
        CapsuleCollider loaded(kMemBaseObject);
        loaded.Reset();
        LogCapture log;
        ReadStoredForm(loaded, WriteStoredForm(written));
        EXPECT_EQ(CountContaining(log, "The stored CapsuleCollider is damaged"), 1);
        EXPECT_EQ(loaded.GetHeight(), 1.0f);
    }
}

TEST_F(PrimitiveColliderTest, StoredFormsComeBackUnchanged)
{
    CapsuleCollider capsule(kMemBaseObject);
    capsule.Reset();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(2.5f);
    capsule.SetCenter(Vector3f(1, 2, 3));
    const std::vector<UInt8> bytes = WriteStoredForm(capsule);
    CapsuleCollider loaded(kMemBaseObject);
    loaded.Reset();
    ReadStoredForm(loaded, bytes);
    EXPECT_EQ(WriteStoredForm(loaded), bytes);
    EXPECT_EQ(loaded.GetCenter(), Vector3f(1, 2, 3));

    BoxCollider box(kMemBaseObject);
    box.Reset();
    box.SetSize(Vector3f(3, 2, 1));
    box.SetIsTrigger(true);
    const std::vector<UInt8> boxBytes = WriteStoredForm(box);
    BoxCollider loadedBox(kMemBaseObject);
    loadedBox.Reset();
    ReadStoredForm(loadedBox, boxBytes);
    EXPECT_EQ(loadedBox.GetSize(), Vector3f(3, 2, 1));
    EXPECT_TRUE(loadedBox.GetIsTrigger());
    EXPECT_TRUE(loadedBox.GetEnabled());
}
