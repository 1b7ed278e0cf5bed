// Layout size queries over an object's size sources, the layout element's overrides, and the
// layout rebuild: the climb to the layout root, one entry per root and frame, the four passes.
#include <string>
#include <type_traits>
#include <vector>

#include "Managed/TovraEngine.UI/Layout/LayoutElement.h"
#include "Managed/TovraEngine.UI/Layout/LayoutRebuildEntry.h"
#include "Managed/TovraEngine.UI/Layout/LayoutSizeQuery.h"
#include "Managed/TovraEngine.UI/Tests/RebuildProbes.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Runtime/Transform/Transform.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using ui_tests::TakeRebuildTrace;
using Trace = std::vector<std::string>;

class LayoutWorld : public ui_tests::UITestWorld
{
protected:
    te::RectTransform* RectOf(Tovra::GameObject& go)
    {
        return Managed<te::RectTransform>(*go.QueryTransform());
    }
    template <class T> T* Add(Tovra::GameObject& go, int32_t tag, bool enabled = true)
    {
        QorvaxBehaviour& native = AddScript(go, qorvax::ClassOf<T>(), enabled);
        m_Natives.push_back(&native);
        T* added = static_cast<T*>(ManagedOf(native));
        if constexpr (!std::is_same_v<T, ui::LayoutElement>) added->tag = tag;
        return added;
    }
    ui_tests::SizeProbe* Source(Tovra::GameObject& go, int32_t priority, float preferredWidth, float minWidth = -1)
    {
        auto* probe = Add<ui_tests::SizeProbe>(go, 0);
        probe->priority = priority;
        probe->minWidth = minWidth;
        probe->preferredWidth = preferredWidth;
        probe->flexibleWidth = -1;
        probe->minHeight = -1;
        probe->preferredHeight = -1;
        probe->flexibleHeight = -1;
        return probe;
    }
    static int32_t LayoutQueueCount()
    {
        return ui::CanvasRebuildRegistry::get_instance()->m_LayoutRebuildQueue->get_Count();
    }
    static ui::LayoutRebuildEntry* QueuedEntry(int32_t index)
    {
        return static_cast<ui::LayoutRebuildEntry*>(
            ui::CanvasRebuildRegistry::get_instance()->m_LayoutRebuildQueue->get_Item(index));
    }
    std::vector<QorvaxBehaviour*> m_Natives;
};

TEST_F(LayoutWorld, MergedSizesTakeTheHighestPriorityThatReportsAndTheLargestWithinIt)
{
    struct Report
    {
        int32_t priority;
        float preferredWidth;
        float minWidth;
        bool enabled;
    };
    struct Case
    {
        const char* what;
        float elementPreferredWidth; // below -1: no layout element
        bool elementEnabled;
        std::vector<Report> others;
        float preferredWidth;
    };
    const Case cases[] = {
        {"no size source", -2, true, {}, 0},
        {"element at 200 beats a text at 300", 200, true, {{0, 300, -1, true}}, 200},
        {"element at -1 defers to the text", -1, true, {{0, 300, -1, true}}, 300},
        {"equal priorities give the larger", -2, true, {{0, 50, -1, true}, {0, 80, -1, true}}, 80},
        {"in either order", -2, true, {{0, 80, -1, true}, {0, 50, -1, true}}, 80},
        {"a disabled element is ignored", 200, false, {{0, 300, -1, true}}, 300},
        {"a disabled source is ignored", -2, true, {{0, 300, -1, false}, {0, 40, -1, true}}, 40},
        {"preferred never below min", -2, true, {{0, 60, 100, true}}, 100},
        {"a higher priority wins even when smaller", -2, true, {{0, 300, -1, true}, {5, 10, -1, true}}, 10},
    };
    for (const Case& c : cases)
    {
        Tovra::GameObject& go = NewUIObject(c.what);
        if (c.elementPreferredWidth >= -1)
        {
            QorvaxBehaviour& native = AddScript(go, qorvax::ClassOf<ui::LayoutElement>(), c.elementEnabled);
            static_cast<ui::LayoutElement*>(ManagedOf(native))->set_preferredWidth(c.elementPreferredWidth);
        }
        for (const Report& r : c.others)
        {
            ui_tests::SizeProbe* probe = Source(go, r.priority, r.preferredWidth, r.minWidth);
            if (!r.enabled) probe->set_enabled(false);
        }
        te::RectTransform* rect = RectOf(go);
        EXPECT_EQ(ui::LayoutSizeQuery::MergedPreferredWidth(rect), c.preferredWidth) << c.what;
        EXPECT_EQ(ui::LayoutSizeQuery::MergedPreferred(rect, 0), c.preferredWidth) << c.what;
    }
    // Axis 2 is the vertical one; a missing rectangle answers 0, not the default.
    Tovra::GameObject& tall = NewUIObject("Tall");
    ui_tests::SizeProbe* probe = Source(tall, 0, 10);
    probe->minHeight = 70;
    probe->flexibleHeight = 2;
    EXPECT_EQ(ui::LayoutSizeQuery::MergedMin(RectOf(tall), 2), 70);
    EXPECT_EQ(ui::LayoutSizeQuery::MergedFlexible(RectOf(tall), 1), 2);
    EXPECT_EQ(ui::LayoutSizeQuery::MergedMin(RectOf(tall), 0), 0);
    EXPECT_EQ(ui::LayoutSizeQuery::MergeSizeQuantity(
                  nullptr, [](ui::ILayoutSizeSource* s) { return s->MinWidth(); }, 5),
              0);
}

TEST_F(LayoutWorld, LayoutElementDefaultsAndSettersQueueOnlyRealChanges)
{
    Tovra::GameObject& group = NewUIObject("Group");
    Add<ui_tests::GroupProbe>(group, 1);
    Tovra::GameObject& item = NewUIObject("Item", &group);
    auto* element = Add<ui::LayoutElement>(item, 0);
    EXPECT_EQ(element->get_minWidth(), -1);
    EXPECT_EQ(element->get_flexibleHeight(), -1);
    EXPECT_FALSE(element->get_ignoreLayout());
    EXPECT_EQ(element->LayoutPriority(), 1);
    te::Canvas::SendWillRenderCanvases();
    ASSERT_EQ(LayoutQueueCount(), 0);

    element->set_minWidth(-1);
    EXPECT_EQ(LayoutQueueCount(), 0);
    element->set_preferredHeight(30);
    ASSERT_EQ(LayoutQueueCount(), 1);
    EXPECT_EQ(QueuedEntry(0)->m_Root, RectOf(group));
}

// A vertical group inside a horizontal group: marking the leaf queues the outer root once, however
// often it is marked; the passes are whole-tree passes in the order below.
TEST_F(LayoutWorld, TheOuterRootIsQueuedOncePerFrameAndRebuiltInFourWholeTreePasses)
{
    Tovra::GameObject& outer = NewUIObject("Horizontal");
    Add<ui_tests::GroupProbe>(outer, 1);
    Add<ui_tests::FitterProbe>(outer, 4);
    Tovra::GameObject& inner = NewUIObject("Vertical", &outer);
    Add<ui_tests::GroupProbe>(inner, 2);
    Tovra::GameObject& leaf = NewUIObject("Leaf", &inner);
    Add<ui_tests::SizeProbe>(leaf, 3);
    te::Canvas::SendWillRenderCanvases();
    TakeRebuildTrace();

    ui::LayoutRebuildEntry::QueueLayoutRebuild(RectOf(leaf));
    ui::LayoutRebuildEntry::QueueLayoutRebuild(RectOf(leaf));
    ASSERT_EQ(LayoutQueueCount(), 1);
    EXPECT_EQ(QueuedEntry(0)->m_Root, RectOf(outer));
    EXPECT_EQ(ui::LayoutRebuildEntry::s_EntryPool->get_countInactive(), 1);
    te::Canvas::SendWillRenderCanvases();
    const Trace passes{"ComputeH 3", "ComputeH 2", "ComputeH 1", "FitH 4", "DriveH 1", "DriveH 2",
                       "ComputeV 3", "ComputeV 2", "ComputeV 1", "FitV 4", "DriveV 1", "DriveV 2"};
    EXPECT_EQ(TakeRebuildTrace(), passes);
    EXPECT_EQ(ui::LayoutRebuildEntry::s_EntryPool->get_countInactive(), 2);
    EXPECT_EQ(LayoutQueueCount(), 0);

    // At once, without the queue; any other stage does nothing.
    ui::LayoutRebuildEntry::RebuildLayoutNow(RectOf(outer));
    EXPECT_EQ(TakeRebuildTrace(), passes);
    EXPECT_EQ(LayoutQueueCount(), 0);
    ui::LayoutRebuildEntry* entry = ui::LayoutRebuildEntry::s_EntryPool->Get();
    entry->Initialize(RectOf(outer));
    for (ui::RebuildStage stage : {ui::RebuildStage::BeforeLayout, ui::RebuildStage::AfterLayout, ui::RebuildStage::BeforeRender})
        entry->Rebuild(stage);
    EXPECT_TRUE(TakeRebuildTrace().empty());

    // The engine's reapply notification queues the root the same way.
    te::RectTransform::SendReapplyDrivenProperties(RectOf(leaf));
    ASSERT_EQ(LayoutQueueCount(), 1);
    EXPECT_EQ(QueuedEntry(0)->m_Root, RectOf(outer));
}

TEST_F(LayoutWorld, ADisabledGroupStopsTheClimbAndAnUndrivenRectangleQueuesNothing)
{
    Tovra::GameObject& outer = NewUIObject("Outer");
    auto* outerGroup = Add<ui_tests::GroupProbe>(outer, 1);
    Tovra::GameObject& inner = NewUIObject("Inner", &outer);
    auto* innerGroup = Add<ui_tests::GroupProbe>(inner, 2);
    Tovra::GameObject& leaf = NewUIObject("Leaf", &inner);
    te::Canvas::SendWillRenderCanvases();

    outerGroup->set_enabled(false);
    ui::LayoutRebuildEntry::QueueLayoutRebuild(RectOf(leaf));
    ASSERT_EQ(LayoutQueueCount(), 1);
    EXPECT_EQ(QueuedEntry(0)->m_Root, RectOf(inner));
    te::Canvas::SendWillRenderCanvases();

    innerGroup->set_enabled(false);
    ui::LayoutRebuildEntry::QueueLayoutRebuild(RectOf(leaf));
    ui::LayoutRebuildEntry::QueueLayoutRebuild(nullptr);
    EXPECT_EQ(LayoutQueueCount(), 0);
}

// Entries are one when they lay out the same root, whatever their hash codes say.
TEST_F(LayoutWorld, EntriesAreIdentifiedByTheirRoots)
{
    Tovra::GameObject& a = NewUIObject("A");
    Tovra::GameObject& b = NewUIObject("B");
    auto* first = qorvax::New<ui::LayoutRebuildEntry>();
    auto* second = qorvax::New<ui::LayoutRebuildEntry>();
    auto* again = qorvax::New<ui::LayoutRebuildEntry>();
    first->Initialize(RectOf(a));
    second->Initialize(RectOf(b));
    again->Initialize(RectOf(a));
    second->m_CachedHash = first->m_CachedHash;
    EXPECT_EQ(first->GetHashCode(), RectOf(a)->GetHashCode());
    EXPECT_FALSE(first->Equals(second));
    EXPECT_TRUE(first->Equals(again));
    EXPECT_TRUE(ui::CanvasRebuildRegistry::TryRegisterForLayoutRebuild(first));
    EXPECT_TRUE(ui::CanvasRebuildRegistry::TryRegisterForLayoutRebuild(second));
    EXPECT_FALSE(ui::CanvasRebuildRegistry::TryRegisterForLayoutRebuild(again));
    EXPECT_NE(qorvax::StringToUTF8(first->ToString()).find("A"), std::string::npos);
    Destroy(b);
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_FALSE(first->IsDestroyed());
}
} // namespace
