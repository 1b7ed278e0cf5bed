#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/IndexList.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Rendering/Tests/SceneTestRenderers.h"

namespace
{
AABB Box(float x)
{
    return AABB(Vector3f(x, 0, 0), Vector3f(1, 1, 1));
}

// Reports the given dynamic node offsets (and static indices) as seen by one camera.
void Cull(RendererScene& scene, std::vector<int> dynamicOffsets, std::vector<int> staticIndices = {})
{
    const IndexList visibleStatic(staticIndices.data(), int(staticIndices.size()), int(staticIndices.size()));
    const IndexList visibleDynamic(dynamicOffsets.data(), int(dynamicOffsets.size()),
                                   int(dynamicOffsets.size()));
    scene.OnVisibleRenderersCulled(visibleStatic, visibleDynamic);
}

class RendererSceneTest : public ::testing::Test
{
protected:
    SceneTestRenderer& Make(float x)
    {
        m_Renderers.push_back(std::make_unique<SceneTestRenderer>());
        SceneTestRenderer& renderer = *m_Renderers.back();
        renderer.worldBounds = Box(x);
        return renderer;
    }
    SceneTestRenderer& Register(float x)
    {
        SceneTestRenderer& renderer = Make(x);
        renderer.SetSceneHandle(scene.AddRenderer(renderer));
        return renderer;
    }
    void ExpectLayout(const std::vector<SceneTestRenderer*>& expected)
    {
        ASSERT_EQ(scene.GetNodeCount(), int(expected.size()));
        for (int i = 0; i < int(expected.size()); ++i)
        {
            EXPECT_EQ(scene.GetNodes()[i].renderer, expected[i]) << i;
            EXPECT_EQ(expected[i]->GetSceneHandle(), i) << i;
            EXPECT_EQ(scene.GetBounds()[i], expected[i]->worldBounds) << i;
        }
    }

    RendererScene scene;
    std::vector<std::unique_ptr<SceneTestRenderer>> m_Renderers;
};
} // namespace

TEST_F(RendererSceneTest, RemovalMovesTheLastNodeIntoTheHole)
{
    SceneTestRenderer& a = Register(0);
    SceneTestRenderer& b = Register(1);
    SceneTestRenderer& c = Register(2);
    SceneTestRenderer& d = Register(3);
    EXPECT_EQ(d.GetSceneHandle(), 3);
    EXPECT_EQ(d.updates, 1) << "the bounds come from the refreshed transform information";

    Leave(scene, d);
    ExpectLayout({&a, &b, &c});
    Leave(scene, a);
    ExpectLayout({&c, &b});
    EXPECT_EQ(scene.GetDynamicNodeCount(), 2);
    EXPECT_EQ(scene.GetStaticNodeCount(), 0);
}

TEST_F(RendererSceneTest, InvalidHandlesAreReportedAndChangeNothing)
{
    Register(0);
    Register(1);
    SceneLogCapture log;
    EXPECT_EQ(scene.RemoveRenderer(-1), nullptr);
    EXPECT_EQ(scene.RemoveRenderer(2), nullptr);
    EXPECT_EQ(log.Count("Invalid SceneHandle"), 2);
    EXPECT_EQ(scene.GetNodeCount(), 2);
}

TEST_F(RendererSceneTest, LockedSceneRefusesAdditionsAndDefersRemovals)
{
    SceneTestRenderer& a = Register(0);
    SceneTestRenderer& b = Register(1);
    scene.SetPreventAddRemoveRenderer(true);
    scene.SetPreventAddRemoveRenderer(true);
    EXPECT_EQ(scene.AddRenderer(Make(5)), -1);
    EXPECT_EQ(scene.RemoveRenderer(0), &a);
    EXPECT_EQ(scene.RemoveRenderer(0), &a) << "a repeated request is remembered once";
    EXPECT_EQ(scene.GetNodeCount(), 2);
    EXPECT_TRUE(scene.GetNodes()[0].pendingRemoval);
    scene.SetPreventAddRemoveRenderer(false);
    EXPECT_TRUE(scene.IsPreventAddRemoveRenderer()) << "the lock nests";
    scene.SetPreventAddRemoveRenderer(false);
    scene.ApplyPendingRemovals();
    ExpectLayout({&b});
}

TEST_F(RendererSceneTest, RemovalsFromBecameVisibleHandlersWaitForTheCameraAndGoHighestFirst)
{
    std::vector<SceneTestRenderer*> r;
    for (int i = 0; i < 7; ++i)
        r.push_back(&Register(float(i)));
    for (int i : {1, 3, 5})
        r[i]->onVisible = [this](SceneTestRenderer& self) { scene.RemoveRenderer(self.GetSceneHandle()); };

    Cull(scene, {0, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(scene.GetNodeCount(), 7) << "nothing moves while the camera is culling";
    for (SceneTestRenderer* renderer : r)
        EXPECT_EQ(renderer->visibleCalls, 1);

    scene.ApplyPendingRemovals();
    // 5 first (6 moves there), then 3 (the moved 6 moves again), then 1 (4 moves there).
    ExpectLayout({r[0], r[4], r[2], r[6]});
    for (int i = 0; i < scene.GetNodeCount(); ++i)
        EXPECT_EQ(scene.GetVisibilityBits()[i], kVisibleThisFrame | kBecameVisibleSent);
}

TEST_F(RendererSceneTest, NotificationsOverThreeFrames)
{
    SceneTestRenderer& seen = Register(0);
    SceneTestRenderer& never = Register(1);

    scene.BeginFrameVisibility(); // frame N
    Cull(scene, {0});
    Cull(scene, {0});
    EXPECT_EQ(seen.visibleCalls, 1) << "two cameras in one frame notify once";
    EXPECT_TRUE(seen.IsVisibleInScene());

    scene.BeginFrameVisibility(); // frame N+1: not seen
    EXPECT_EQ(seen.invisibleCalls, 0);
    Cull(scene, {});
    scene.BeginFrameVisibility(); // frame N+2
    EXPECT_EQ(seen.invisibleCalls, 1);
    EXPECT_FALSE(seen.IsVisibleInScene());
    scene.BeginFrameVisibility();
    EXPECT_EQ(seen.invisibleCalls, 1);
    EXPECT_EQ(never.visibleCalls + never.invisibleCalls, 0);

    // Seen again in the frame right after: became-visible again, no became-invisible in between.
    Cull(scene, {0});
    scene.BeginFrameVisibility();
    Cull(scene, {0});
    EXPECT_EQ(seen.visibleCalls, 2);
    EXPECT_EQ(seen.invisibleCalls, 1);
}

TEST_F(RendererSceneTest, AMovedNodeKeepsItsVisibilityByte)
{
    // Notified this frame: a second camera after the move must not notify again.
    SceneTestRenderer& a = Register(0);
    SceneTestRenderer& b = Register(1);
    scene.BeginFrameVisibility();
    Cull(scene, {1});
    Leave(scene, a);
    ASSERT_EQ(b.GetSceneHandle(), 0);
    EXPECT_EQ(scene.GetVisibilityBits()[0], kVisibleThisFrame | kBecameVisibleSent);
    Cull(scene, {0});
    EXPECT_EQ(b.visibleCalls, 1);

    // Seen last frame only: became-invisible comes at the next frame start, not one frame late.
    SceneTestRenderer& c = Register(2);
    SceneTestRenderer& d = Register(3);
    Cull(scene, {2});
    scene.BeginFrameVisibility();
    Leave(scene, c);
    ASSERT_EQ(d.GetSceneHandle(), 1);
    EXPECT_EQ(scene.GetVisibilityBits()[1], kVisibleLastFrame);
    scene.BeginFrameVisibility();
    EXPECT_EQ(d.invisibleCalls, 1);
}

TEST_F(RendererSceneTest, BecameInvisibleHandlersThatLeaveDoNotHideOtherNodes)
{
    std::vector<SceneTestRenderer*> r;
    for (int i = 0; i < 4; ++i)
        r.push_back(&Register(float(i)));
    for (SceneTestRenderer* renderer : r)
        renderer->onInvisible = [this](SceneTestRenderer& self) { Leave(scene, self); };
    Cull(scene, {0, 1, 2, 3});
    scene.BeginFrameVisibility();
    scene.BeginFrameVisibility();
    for (SceneTestRenderer* renderer : r)
        EXPECT_EQ(renderer->invisibleCalls, 1);
    EXPECT_EQ(scene.GetNodeCount(), 0);
}

TEST_F(RendererSceneTest, DirtyBoundsAreCopiedOnceFromTheRefreshedRenderer)
{
    SceneTestRenderer& a = Register(0);
    SceneTestRenderer& b = Register(1);
    a.MoveTo(Box(10));
    scene.SetBoundsDirty(0);
    scene.SetBoundsDirty(0);
    b.MoveTo(Box(20));
    scene.SetBoundsDirty(1);
    Leave(scene, a); // b moves to 0 and stays queued under its new handle
    scene.UpdateDirtyBounds();
    EXPECT_EQ(scene.GetBounds()[0], Box(20));
    EXPECT_FALSE(scene.GetNodes()[0].needsBoundsUpdate);
    EXPECT_EQ(b.updates, 2);
    scene.UpdateDirtyBounds();
    EXPECT_EQ(b.updates, 2);
}

TEST_F(RendererSceneTest, PendingNodeThatMovesDoesNotTakeTheHandleOfARegisteredAgainRenderer)
{
    SceneTestRenderer& a = Register(0);
    SceneTestRenderer& b = Register(1);
    SceneTestRenderer& c = Register(2);
    scene.SetPreventAddRemoveRenderer(true);
    Leave(scene, c);
    scene.SetPreventAddRemoveRenderer(false);
    c.SetSceneHandle(scene.AddRenderer(c)); // back before the camera ended
    Leave(scene, a);                        // moves c's new node to 0
    ASSERT_EQ(c.GetSceneHandle(), 0);
    scene.ApplyPendingRemovals();
    ExpectLayout({&c, &b});
}

TEST_F(RendererSceneTest, PlayerLoopEntriesAreInstalledForTheSceneOfTheProgram)
{
    ASSERT_NE(GetRendererScenePtr(), nullptr);
    const PlayerLoopServices& services = GetPlayerLoopServices();
    ASSERT_NE(services.rendererSceneBeginFrame, nullptr);
    ASSERT_NE(services.rendererSceneEndFrame, nullptr);

    RendererScene& global = GetRendererScene();
    SceneTestRenderer renderer;
    renderer.SetSceneHandle(global.AddRenderer(renderer));
    int index = 0;
    const IndexList none;
    const IndexList seen(&index, 1, 1);
    GetGlobalCallbacks().visibleRenderersCulled.Invoke(none, seen);
    EXPECT_EQ(renderer.visibleCalls, 1);
    services.rendererSceneBeginFrame();
    services.rendererSceneBeginFrame();
    EXPECT_EQ(renderer.invisibleCalls, 1);
    Leave(global, renderer);
    EXPECT_EQ(global.GetNodeCount(), 0);
}

// The renderer-scene clean-up of the engine's lifecycle empties the table; the renderers forget
// their handles, so a later registration starts at 0 and nothing stale is removed.
TEST_F(RendererSceneTest, LifecycleCleanUpEmptiesTheProgramsScene)
{
    void (*clear)() = GetEngineLifecycleServices().clearRendererScene;
    ASSERT_NE(clear, nullptr);
    RendererScene& global = GetRendererScene();
    SceneTestRenderer first, second;
    first.SetSceneHandle(global.AddRenderer(first));
    second.SetSceneHandle(global.AddRenderer(second));
    global.SetBoundsDirty(second.GetSceneHandle());
    clear();
    EXPECT_EQ(global.GetNodeCount(), 0);
    EXPECT_EQ(first.GetSceneHandle(), -1);
    EXPECT_EQ(second.GetSceneHandle(), -1);
    global.UpdateDirtyBounds();
    second.SetSceneHandle(global.AddRenderer(second));
    EXPECT_EQ(second.GetSceneHandle(), 0);
    Leave(global, second);
    EXPECT_EQ(global.GetNodeCount(), 0);
}

// Random additions, removals (direct and from handlers), locks, culls, frame starts and moves
// against a model that follows each renderer rather than its slot.
TEST(RendererSceneRandom, TableAndNotificationsFollowAModel)
{
    struct Model
    {
        bool inScene = false;
        bool pending = false;
        uint8_t byte = 0;
        int visible = 0;
        int invisible = 0;
        bool removeOnVisible = false;
    };
    constexpr int kRenderers = 24;
    RendererScene scene;
    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
    std::vector<Model> model(kRenderers);
    int lock = 0;
    for (int i = 0; i < kRenderers; ++i)
    {
        renderers.push_back(std::make_unique<SceneTestRenderer>());
        renderers[i]->worldBounds = Box(float(i));
        model[i].removeOnVisible = i % 5 == 0;
        renderers[i]->onVisible = [&, i](SceneTestRenderer& self)
        {
            if (model[i].removeOnVisible && self.GetSceneHandle() != -1) Leave(scene, self);
        };
    }
    auto indexOf = [&](const BaseRenderer* r)
    {
        for (int i = 0; i < kRenderers; ++i)
            if (renderers[i].get() == r) return i;
        return -1;
    };

    std::mt19937 random(53);
    float position = 100;
    for (int step = 0; step < 100000; ++step)
    {
        const int pick = int(random() % kRenderers);
        SceneTestRenderer& r = *renderers[pick];
        Model& m = model[pick];
        switch (random() % 9)
        {
        case 0:
        case 1: // add
            if (m.inScene || m.pending) break;
            if (lock > 0)
            {
                EXPECT_EQ(scene.AddRenderer(r), -1);
                break;
            }
            r.SetSceneHandle(scene.AddRenderer(r));
            m.inScene = true;
            m.byte = 0;
            break;
        case 2: // remove
            if (!m.inScene) break;
            Leave(scene, r);
            m.inScene = false;
            m.pending = lock > 0;
            break;
        case 3: // lock or unlock
            if (lock > 0 && random() % 2 == 0)
            {
                scene.SetPreventAddRemoveRenderer(false);
                --lock;
            }
            else if (lock < 3)
            {
                scene.SetPreventAddRemoveRenderer(true);
                ++lock;
            }
            break;
        case 4:
        case 5: // one camera's culling result
        {
            std::vector<int> offsets;
            for (int i = 0; i < scene.GetNodeCount(); ++i)
                if (random() % 3 == 0) offsets.push_back(i);
            for (int offset : offsets)
                model[indexOf(scene.GetNodes()[offset].renderer)].byte |= kVisibleThisFrame;
            const int lockBefore = lock;
            for (Model& each : model)
            {
                if ((each.inScene || each.pending) && each.byte == kVisibleThisFrame)
                {
                    ++each.visible;
                    each.byte |= kBecameVisibleSent;
                    if (each.removeOnVisible && each.inScene)
                    {
                        each.inScene = false;
                        each.pending = true;
                    }
                }
            }
            Cull(scene, offsets);
            ASSERT_EQ(lock, lockBefore);
            break;
        }
        case 6: // end of a camera
            if (lock > 0) break;
            scene.ApplyPendingRemovals();
            for (Model& each : model)
                each.pending = false;
            break;
        case 7: // frame start
            if (lock > 0) break;
            for (Model& each : model)
            {
                if (!each.inScene && !each.pending) continue;
                if (each.byte == kVisibleLastFrame) ++each.invisible;
                each.byte = uint8_t((each.byte & kVisibleThisFrame) << 1);
                each.pending = false;
            }
            scene.BeginFrameVisibility();
            break;
        case 8: // move
            r.MoveTo(Box(position += 1));
            if (m.inScene) scene.SetBoundsDirty(r.GetSceneHandle());
            if (random() % 4 == 0) scene.UpdateDirtyBounds();
            break;
        }

        // The table against the model.
        int expectedNodes = 0;
        for (int i = 0; i < kRenderers; ++i)
        {
            const Model& each = model[i];
            expectedNodes += each.inScene + each.pending;
            ASSERT_EQ(renderers[i]->visibleCalls, each.visible) << "step " << step << " renderer " << i;
            ASSERT_EQ(renderers[i]->invisibleCalls, each.invisible) << "step " << step << " renderer " << i;
            if (!each.inScene)
            {
                ASSERT_EQ(renderers[i]->GetSceneHandle(), -1) << "step " << step;
                continue;
            }
            const int handle = renderers[i]->GetSceneHandle();
            ASSERT_TRUE(handle >= 0 && handle < scene.GetNodeCount()) << "step " << step;
            const SceneNode& node = scene.GetNodes()[handle];
            ASSERT_EQ(node.renderer, renderers[i].get()) << "step " << step;
            ASSERT_FALSE(node.pendingRemoval);
            ASSERT_EQ(scene.GetVisibilityBits()[handle], each.byte) << "step " << step << " renderer " << i;
            if (!node.needsBoundsUpdate)
            {
                ASSERT_EQ(scene.GetBounds()[handle], renderers[i]->worldBounds) << "step " << step;
            }
        }
        ASSERT_EQ(scene.GetNodeCount(), expectedNodes) << "step " << step;
        for (int i = 0; i < scene.GetNodeCount(); ++i)
        {
            const SceneNode& node = scene.GetNodes()[i];
            if (!node.pendingRemoval) continue;
            const int owner = indexOf(node.renderer);
            ASSERT_TRUE(model[owner].pending) << "step " << step;
            ASSERT_EQ(scene.GetVisibilityBits()[i], model[owner].byte) << "step " << step;
        }
    }
}
