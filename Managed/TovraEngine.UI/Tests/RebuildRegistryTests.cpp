// The rebuild registry drained by the canvases' will-render event: stage order, hierarchy order,
// registrations during a pass, destroyed and throwing elements, and the clippers between halves.
#include <algorithm>
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Tests/RebuildProbes.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Managed/TovraEngine/Canvas.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using ui_tests::RebuildProbe;
using ui_tests::TakeRebuildTrace;
using Trace = std::vector<std::string>;

class RebuildRegistry : public ui_tests::UITestWorld
{
protected:
    RebuildProbe* Probe(int32_t tag, Tovra::GameObject* parent = nullptr)
    {
        Tovra::GameObject& at = NewUIObject(("Probe " + std::to_string(tag)).c_str(), parent);
        QorvaxBehaviour& native = AddScript(at, qorvax::ClassOf<RebuildProbe>());
        auto* probe = static_cast<RebuildProbe*>(ManagedOf(native));
        probe->tag = tag;
        m_Placed.push_back({&at, &native, probe});
        return probe;
    }
    Tovra::GameObject& ObjectOf(RebuildProbe* probe) { return *Find(probe).gameObject; }
    QorvaxBehaviour& NativeOf(RebuildProbe* probe) { return *Find(probe).native; }
    static void WillRender() { te::Canvas::SendWillRenderCanvases(); }
    static bool Queued(RebuildProbe* probe, bool layout)
    {
        ui::CanvasRebuildRegistry* registry = ui::CanvasRebuildRegistry::get_instance();
        return (layout ? registry->m_LayoutRebuildQueue : registry->m_GraphicRebuildQueue)->Contains(probe);
    }
    struct Placed
    {
        Tovra::GameObject* gameObject;
        QorvaxBehaviour* native;
        RebuildProbe* probe;
    };
    const Placed& Find(RebuildProbe* probe)
    {
        for (const Placed& placed : m_Placed)
            if (placed.probe == probe) return placed;
        ADD_FAILURE() << "not a probe of this case";
        return m_Placed.front();
    }
    std::vector<Placed> m_Placed;
    // The log entries that mention the text.
    int Logged(const std::vector<std::string>& log, const std::string& part)
    {
        int count = 0;
        for (const std::string& entry : log)
            count += entry.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(RebuildRegistry, LayoutStagesRunInOrderParentsFirstThenGraphicStagesAndEveryQueueEmpties)
{
    RebuildProbe* parent = Probe(1);
    RebuildProbe* child = Probe(2, &ObjectOf(parent));
    // The child first and twice: the queue keeps one entry and sorts by depth.
    EXPECT_TRUE(ui::CanvasRebuildRegistry::RegisterForLayoutRebuild(child));
    EXPECT_FALSE(ui::CanvasRebuildRegistry::TryRegisterForLayoutRebuild(child));
    EXPECT_TRUE(ui::CanvasRebuildRegistry::RegisterForLayoutRebuild(parent));
    EXPECT_TRUE(ui::CanvasRebuildRegistry::RegisterForGraphicRebuild(child));
    TakeRebuildTrace();
    WillRender();
    EXPECT_EQ(TakeRebuildTrace(), (Trace{"BeforeLayout 1", "BeforeLayout 2", "Layout 1", "Layout 2", "AfterLayout 1",
                                         "AfterLayout 2", "LayoutDone 1", "LayoutDone 2", "BeforeRender 2",
                                         "LateBeforeRender 2", "GraphicDone 2"}));
    EXPECT_FALSE(Queued(parent, true));
    EXPECT_FALSE(Queued(child, false));
    WillRender();
    EXPECT_TRUE(TakeRebuildTrace().empty());
    EXPECT_FALSE(ui::CanvasRebuildRegistry::IsRebuildingLayout());
    EXPECT_FALSE(ui::CanvasRebuildRegistry::IsRebuildingGraphics());
}

TEST_F(RebuildRegistry, RegistrationsDuringAPassFollowTheirRules)
{
    RebuildProbe* first = Probe(1);
    RebuildProbe* late = Probe(2);
    RebuildProbe* leaving = Probe(3);
    RebuildProbe* refused = Probe(4);
    first->queueDuringLayout = late;
    first->queueDuringRender = refused;
    leaving->unregistersDuringLayout = true;
    ui::CanvasRebuildRegistry::RegisterForLayoutRebuild(first);
    ui::CanvasRebuildRegistry::RegisterForLayoutRebuild(leaving);
    ui::CanvasRebuildRegistry::RegisterForGraphicRebuild(first);
    TakeRebuildTrace();
    TakeLog();
    WillRender();
    const Trace trace = TakeRebuildTrace();
    const std::vector<std::string> log = TakeLog();
    // Queued during Layout: rebuilt in the rest of Layout and in AfterLayout, never in BeforeLayout.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "BeforeLayout 2"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Layout 2"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "AfterLayout 2"), 1);
    // Unregistering during layout is refused for the layout queue (the element stays and finishes
    // the stages); its graphic half runs, as no graphic stage is running.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "AfterLayout 3"), 1);
    EXPECT_EQ(Logged(log, "Trying to remove"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "GraphicDone 3"), 1);
    // Registering for graphics during BeforeRender is refused and logged; nothing rebuilds it.
    EXPECT_FALSE(first->lastRegistration);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "BeforeRender 4"), 0);
    EXPECT_EQ(Logged(log, "for a graphic rebuild while the graphics are being rebuilt"), 1);
    EXPECT_FALSE(Queued(refused, false));
}

TEST_F(RebuildRegistry, ADestroyedElementIsDroppedWithItsDoneCallAndNeverRebuilt)
{
    RebuildProbe* gone = Probe(1);
    RebuildProbe* kept = Probe(2);
    ui::CanvasRebuildRegistry::RegisterForLayoutRebuild(gone);
    ui::CanvasRebuildRegistry::RegisterForGraphicRebuild(gone);
    ui::CanvasRebuildRegistry::RegisterForGraphicRebuild(kept);
    // The component goes, its managed object stays queued.
    Destroy(NativeOf(gone));
    TakeRebuildTrace();
    WillRender();
    const Trace trace = TakeRebuildTrace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "LayoutDone 1"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "GraphicDone 1"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "BeforeLayout 1"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "BeforeRender 1"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "BeforeRender 2"), 1);
}

// A throwing rebuild is contained per element; a throwing done notification is logged too, and the
// pass still ends with both flags clear and both queues empty (a stuck flag would refuse every
// later graphic registration).
TEST_F(RebuildRegistry, ThrowingElementsAreLoggedAndThePassFinishes)
{
    RebuildProbe* thrower = Probe(1);
    RebuildProbe* other = Probe(2);
    RebuildProbe* badDone = Probe(3);
    thrower->throwsOnRebuild = true;
    badDone->throwsOnDone = true;
    for (RebuildProbe* probe : {thrower, other, badDone})
    {
        ui::CanvasRebuildRegistry::RegisterForLayoutRebuild(probe);
        ui::CanvasRebuildRegistry::RegisterForGraphicRebuild(probe);
    }
    TakeRebuildTrace();
    TakeLog();
    WillRender();
    const Trace trace = TakeRebuildTrace();
    const std::vector<std::string> log = TakeLog();
    for (const char* expected : {"BeforeRender 2", "LateBeforeRender 2", "BeforeRender 3", "GraphicDone 2"})
        EXPECT_EQ(std::count(trace.begin(), trace.end(), expected), 1) << expected;
    EXPECT_EQ(Logged(log, "rebuild refused"), 5);
    EXPECT_EQ(Logged(log, "layout done refused"), 1);
    EXPECT_EQ(Logged(log, "graphic done refused"), 1);
    EXPECT_FALSE(ui::CanvasRebuildRegistry::IsRebuildingLayout());
    EXPECT_FALSE(ui::CanvasRebuildRegistry::IsRebuildingGraphics());
    for (RebuildProbe* probe : {thrower, other, badDone})
    {
        EXPECT_FALSE(Queued(probe, true));
        EXPECT_FALSE(Queued(probe, false));
    }
    EXPECT_TRUE(ui::CanvasRebuildRegistry::RegisterForGraphicRebuild(other));
}

TEST_F(RebuildRegistry, ClippersRunBetweenTheHalvesAlsoWithNothingQueued)
{
    ui::CanvasRebuildRegistry::get_instance();
    Tovra::GameObject& at = NewUIObject("Clippers");
    auto* failing = AddScript<ui_tests::ClipperProbe>(at);
    auto* clipper = AddScript<ui_tests::ClipperProbe>(at);
    failing->tag = 1;
    failing->throws = true;
    clipper->tag = 2;
    ui::RectClipperRegistry::Register(failing);
    ui::RectClipperRegistry::Register(clipper);
    ui::RectClipperRegistry::Register(clipper);
    ui::RectClipperRegistry::Register(nullptr);
    TakeRebuildTrace();
    TakeLog();
    WillRender();
    EXPECT_EQ(TakeRebuildTrace(), (Trace{"Clip 1", "Clip 2"}));
    EXPECT_EQ(Logged(TakeLog(), "clipping refused"), 1);

    RebuildProbe* probe = Probe(3);
    ui::CanvasRebuildRegistry::RegisterForLayoutRebuild(probe);
    ui::CanvasRebuildRegistry::RegisterForGraphicRebuild(probe);
    ui::RectClipperRegistry::Unregister(failing);
    WillRender();
    EXPECT_EQ(TakeRebuildTrace(), (Trace{"BeforeLayout 3", "Layout 3", "AfterLayout 3", "LayoutDone 3", "Clip 2",
                                         "BeforeRender 3", "LateBeforeRender 3", "GraphicDone 3"}));
}
} // namespace
