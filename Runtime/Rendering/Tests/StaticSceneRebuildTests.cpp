#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Rendering/Camera/IndexList.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Rendering/Tests/SceneTestRenderers.h"
#include "Runtime/Settings/ModuleInterfaces.h"

namespace
{
// Stands in for the occlusion module: the data set is just its list of object indices.
class OcclusionKitDouble : public IOcclusionKit
{
public:
    int GetStaticObjectCount(const OcclusionKitTome*) override { return int(userIDs.size()); }
    int GetStaticObjectUserID(const OcclusionKitTome*, int index) override { return userIDs[index]; }
    std::vector<int> userIDs;
};

// What the scene settings would hand over: the data and the instance identifiers of
// m_PVSObjectsArray.
StaticSceneData s_SceneData;
bool s_HasData = false;
bool ReadSceneData(StaticSceneData& out)
{
    out = s_SceneData;
    return s_HasData;
}

const OcclusionKitTome* const kSomeData = reinterpret_cast<const OcclusionKitTome*>(&s_SceneData);

class StaticSceneRebuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetOcclusionKitModule(&m_Kit);
        scene.SetStaticSceneDataSource(ReadSceneData);
    }
    void TearDown() override
    {
        SetOcclusionKitModule(nullptr);
        for (ObjectTestRenderer* renderer : m_Renderers)
            if (renderer != nullptr) Object::DeleteObjectNow(renderer);
        s_HasData = false;
    }
    ObjectTestRenderer& Make(float x)
    {
        ObjectTestRenderer* renderer = NewObjectWithLabel<ObjectTestRenderer>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(renderer);
        renderer->worldBounds = AABB(Vector3f(x, 0, 0), Vector3f(1, 1, 1));
        m_Renderers.push_back(renderer);
        return *renderer;
    }
    ObjectTestRenderer& Register(float x)
    {
        ObjectTestRenderer& renderer = Make(x);
        renderer.SetSceneHandle(scene.AddRenderer(renderer));
        return renderer;
    }
    void Destroy(ObjectTestRenderer& renderer)
    {
        for (ObjectTestRenderer*& each : m_Renderers)
            if (each == &renderer) each = nullptr;
        Object::DeleteObjectNow(&renderer);
    }
    void Rebuild(std::vector<int> userIDs, std::vector<int32_t> objects)
    {
        m_Kit.userIDs = std::move(userIDs);
        m_Objects = std::move(objects);
        s_SceneData.occlusionData = kSomeData;
        s_SceneData.objectInstanceIDs = m_Objects.data();
        s_SceneData.objectCount = int(m_Objects.size());
        s_HasData = true;
        scene.ClearStaticPart();
        scene.RequestStaticPVSRebuild();
        scene.RebuildStaticPartIfNeeded();
    }
    void ExpectConsistent()
    {
        for (int i = 0; i < scene.GetNodeCount(); ++i)
        {
            const SceneNode& node = scene.GetNodes()[i];
            EXPECT_EQ(node.staticIndex, -1);
            if (node.renderer == nullptr) continue;
            EXPECT_EQ(node.renderer->GetSceneHandle(), i);
            EXPECT_EQ(scene.GetBounds()[i], static_cast<SceneTestRenderer*>(node.renderer)->worldBounds);
        }
    }

    RendererScene scene;
    OcclusionKitDouble m_Kit;
    std::vector<int32_t> m_Objects;
    std::vector<ObjectTestRenderer*> m_Renderers;
};
} // namespace

TEST_F(StaticSceneRebuild, NodesFollowTheDataOrderWithHolesForWhatIsMissing)
{
    std::vector<ObjectTestRenderer*> r;
    for (int i = 0; i < 6; ++i)
        r.push_back(&Register(float(i)));
    // Give two renderers distinct visibility bytes; they must travel with their nodes.
    int offsets[] = {3, 4};
    scene.OnVisibleRenderersCulled(IndexList(), IndexList(offsets, 2, 2));
    scene.BeginFrameVisibility();
    scene.OnVisibleRenderersCulled(IndexList(), IndexList(offsets, 1, 1));

    ObjectTestRenderer& destroyed = Register(9);
    const int destroyedID = destroyed.GetInstanceID();
    Leave(scene, destroyed);
    Destroy(destroyed);
    ObjectTestRenderer& unregistered = Make(10);
    unregistered.SetSceneHandle(100); // a handle outside the table
    const int unloadedID = 0x7FFFFF00;

    // Objects: 0 -> r3, 1 -> r1, 2 -> unloaded, 3 -> r0, 4 -> destroyed, 5 -> handle outside,
    // 6 -> r3 again; entries also name an index outside the list and none at all.
    const std::vector<int32_t> objects = {
        r[3]->GetInstanceID(), r[1]->GetInstanceID(),        unloadedID,           r[0]->GetInstanceID(),
        destroyedID,           unregistered.GetInstanceID(), r[3]->GetInstanceID()};
    Rebuild({0, 1, 2, 3, 4, 5, 6, 7, -1}, objects);

    ASSERT_EQ(scene.GetStaticNodeCount(), 9);
    const SceneNode* nodes = scene.GetNodes();
    EXPECT_EQ(nodes[0].renderer, r[3]);
    EXPECT_EQ(nodes[1].renderer, r[1]);
    EXPECT_EQ(nodes[3].renderer, r[0]);
    for (int hole : {2, 4, 5, 6, 7, 8})
    {
        EXPECT_EQ(nodes[hole].renderer, nullptr) << hole;
        EXPECT_EQ(scene.GetBounds()[hole], AABB::zero) << hole;
        EXPECT_EQ(scene.GetVisibilityBits()[hole], 0) << hole;
    }
    ASSERT_EQ(scene.GetDynamicNodeCount(), 3);
    std::vector<BaseRenderer*> dynamic;
    for (int i = 0; i < scene.GetDynamicNodeCount(); ++i)
        dynamic.push_back(scene.GetDynamicNodes()[i].renderer);
    std::sort(dynamic.begin(), dynamic.end());
    std::vector<BaseRenderer*> expected = {r[2], r[4], r[5]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dynamic, expected);
    EXPECT_EQ(scene.GetDynamicBounds(), scene.GetBounds() + 9);
    ExpectConsistent();

    EXPECT_EQ(scene.GetVisibilityBits()[0], kVisibleThisFrame | kVisibleLastFrame);
    EXPECT_EQ(scene.GetVisibilityBits()[r[4]->GetSceneHandle()], kVisibleLastFrame);
    EXPECT_EQ(scene.GetOcclusionData(), kSomeData);
}

TEST_F(StaticSceneRebuild, RemovedStaticNodeStaysAHoleUntilTheNextRebuild)
{
    ObjectTestRenderer& a = Register(0);
    ObjectTestRenderer& b = Register(1);
    ObjectTestRenderer& c = Register(2);
    Rebuild({0, 1}, {b.GetInstanceID(), a.GetInstanceID()});
    ASSERT_EQ(b.GetSceneHandle(), 0);
    ASSERT_EQ(a.GetSceneHandle(), 1);

    Leave(scene, b);
    EXPECT_EQ(scene.GetNodeCount(), 3);
    EXPECT_EQ(scene.GetStaticNodeCount(), 2);
    EXPECT_EQ(scene.GetNodes()[0].renderer, nullptr);
    EXPECT_EQ(c.GetSceneHandle(), 2);

    // Static indices culled for a hole notify nobody.
    int seen[] = {0, 1};
    scene.OnVisibleRenderersCulled(IndexList(seen, 2, 2), IndexList());
    EXPECT_EQ(a.visibleCalls, 1);
    EXPECT_EQ(b.visibleCalls, 0);

    // Without occlusion data the holes go and nothing is static.
    s_HasData = false;
    scene.ClearStaticPart();
    scene.RequestStaticPVSRebuild();
    scene.RebuildStaticPartIfNeeded();
    EXPECT_EQ(scene.GetStaticNodeCount(), 0);
    EXPECT_EQ(scene.GetNodeCount(), 2);
    EXPECT_EQ(scene.GetOcclusionData(), nullptr);
    ExpectConsistent();
}

TEST_F(StaticSceneRebuild, RebuildRunsOnlyWhenRequested)
{
    ObjectTestRenderer& a = Register(0);
    m_Kit.userIDs = {0};
    m_Objects = {a.GetInstanceID()};
    s_SceneData = {kSomeData, m_Objects.data(), 1};
    s_HasData = true;
    scene.RebuildStaticPartIfNeeded();
    EXPECT_EQ(scene.GetStaticNodeCount(), 0);
    scene.RequestStaticPVSRebuild();
    scene.RebuildStaticPartIfNeeded();
    EXPECT_EQ(scene.GetStaticNodeCount(), 1);
}
