// Rectangle clippers on a canvas: the clip rectangle nested clippers hand the renderers below them,
// culling of what lies wholly outside (and its event), leaving a clipper (not maskable, the clipper
// disabled), raycasts through a clipper, and a clipper with no canvas above it.
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Graphics/RectClipperRegistry.h"
#include "Managed/TovraEngine.UI/Tests/MesaCanvasWorld.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

// Records the cull states a graphic's event sends.
class CullRecorder : public qorvax::Object
{
public:
    static inline std::vector<bool>* s_Seen = nullptr;
    void Record(bool culled) { s_Seen->push_back(culled); }
    QORVAX_CLASS(CullRecorder, qorvax::Object, "UITests.dll", "UITests", "CullRecorder")
    {
        c.Method("Record", &CullRecorder::Record);
    }
};
const ui_tests::UITestClass kCullRecorder{&qorvax::ClassOf<CullRecorder>};

class RectClipping : public ui_tests::MesaCanvasWorld
{
protected:
    void SetUp() override
    {
        MesaCanvasWorld::SetUp();
        CullRecorder::s_Seen = &m_Seen;
    }
    void TearDown() override
    {
        CullRecorder::s_Seen = nullptr;
        MesaCanvasWorld::TearDown();
    }
    void RecordCulling(ui::MaskableGraphic* graphic)
    {
        auto* recorder = qorvax::New<CullRecorder>();
        graphic->get_onCullStateChanged()->AddListener(
            te::Events::NewEventCallback<bool>(recorder, recorder->GetClass()->GetMethod("Record")));
    }
    static void ExpectClip(Tovra::GameObject& go, float x, float y, float w, float h)
    {
        const UI::CanvasRenderer& renderer = RendererOf(go);
        ASSERT_TRUE(renderer.HasRectClipping());
        EXPECT_EQ(renderer.GetClipRect().x, x);
        EXPECT_EQ(renderer.GetClipRect().y, y);
        EXPECT_EQ(renderer.GetClipRect().width, w);
        EXPECT_EQ(renderer.GetClipRect().height, h);
    }
    static bool Registered(ui::RectMask2D* clipper)
    {
        return ui::RectClipperRegistry::get_instance()->m_Clippers->Contains(clipper);
    }
    // The screen point of a point of the root canvas's space.
    te::Vector2 Screen(float x, float y) const
    {
        return te::Vector2{x + 0.5f * float(m_Screen.width), y + 0.5f * float(m_Screen.height)};
    }

    std::vector<bool> m_Seen;
};

TEST_F(RectClipping, NestedClippersClipToTheirIntersection)
{
    Tovra::GameObject& outer = Node("Outer", 0, 0, 100, 100);
    ClipperOn(outer);
    Tovra::GameObject& inner = Node("Inner", 50, 50, 100, 100, &outer);
    ClipperOn(inner);
    Tovra::GameObject& child = Node("Child", 60, 60, 20, 20, &inner);
    Image(child);
    Tovra::GameObject& sibling = Node("Sibling", 10, 10, 20, 20, &outer);
    Image(sibling);
    WillRender();
    ExpectClip(child, 50, 50, 50, 50);
    ExpectClip(sibling, 0, 0, 100, 100);
    EXPECT_FALSE(RendererOf(child).GetCull());
}

TEST_F(RectClipping, ClippersTouchingAtAnEdgeCullWhatIsBelowThem)
{
    Tovra::GameObject& outer = Node("Outer", 0, 0, 100, 100);
    ClipperOn(outer);
    Tovra::GameObject& inner = Node("Inner", 100, 0, 100, 100, &outer);
    ClipperOn(inner);
    Tovra::GameObject& child = Node("Child", 90, 10, 20, 20, &inner);
    Image(child);
    WillRender();
    EXPECT_FALSE(RendererOf(child).HasRectClipping());
    EXPECT_TRUE(RendererOf(child).GetCull());
}

TEST_F(RectClipping, AChildMovedOutsideIsCulledAndMovedBackIsNot)
{
    Tovra::GameObject& clipper = Node("Clipper", 0, 0, 50, 50);
    ClipperOn(clipper);
    Tovra::GameObject& child = Node("Child", 10, 10, 20, 20, &clipper);
    ui::RawImage* image = Image(child);
    RecordCulling(image);
    Frame(1.0 / 30);
    ASSERT_FALSE(RendererOf(child).GetCull());
    ASSERT_TRUE(m_Seen.empty());

    MoveTo(child, 70, 10);
    WillRender();
    EXPECT_TRUE(RendererOf(child).GetCull());
    EXPECT_EQ(m_Seen, std::vector<bool>{true});
    // Marked, but a culled graphic is not rebuilt: the vertices stay dirty.
    EXPECT_TRUE(image->m_VerticesDirty);
    Frame(1.0 / 30);
    EXPECT_EQ(m_Seen, std::vector<bool>{true});

    MoveTo(child, 40, 40);
    Frame(1.0 / 30);
    EXPECT_FALSE(RendererOf(child).GetCull());
    EXPECT_EQ(m_Seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(image->m_VerticesDirty);
}

TEST_F(RectClipping, ANotMaskableGraphicLeavesItsClipperUnclippedAndUnculled)
{
    Tovra::GameObject& clipper = Node("Clipper", 0, 0, 50, 50);
    ui::RectMask2D* mask = ClipperOn(clipper);
    Tovra::GameObject& child = Node("Child", 70, 10, 20, 20, &clipper);
    ui::RawImage* image = Image(child);
    WillRender();
    ASSERT_TRUE(RendererOf(child).GetCull());
    ASSERT_TRUE(RendererOf(child).HasRectClipping());

    image->set_maskable(false);
    EXPECT_FALSE(RendererOf(child).HasRectClipping());
    EXPECT_FALSE(RendererOf(child).GetCull());
    EXPECT_FALSE(mask->m_ClipTargets->Contains(image));
    WillRender();
    EXPECT_FALSE(RendererOf(child).HasRectClipping());
    EXPECT_FALSE(RendererOf(child).GetCull());
}

TEST_F(RectClipping, ADisabledClipperLeavesTheRegistryAndItsGraphics)
{
    Tovra::GameObject& clipper = Node("Clipper", 0, 0, 50, 50);
    ui::RectMask2D* mask = ClipperOn(clipper);
    Tovra::GameObject& child = Node("Child", 10, 10, 20, 20, &clipper);
    ui::RawImage* image = Image(child);
    WillRender();
    ASSERT_TRUE(Registered(mask));
    ExpectClip(child, 0, 0, 50, 50);

    mask->set_enabled(false);
    EXPECT_FALSE(Registered(mask));
    EXPECT_FALSE(RendererOf(child).HasRectClipping());
    EXPECT_EQ(image->m_ParentMask, nullptr);
    WillRender();
    EXPECT_FALSE(RendererOf(child).HasRectClipping());

    mask->set_enabled(true);
    EXPECT_TRUE(Registered(mask));
    WillRender();
    ExpectClip(child, 0, 0, 50, 50);
}

TEST_F(RectClipping, DestroyingAClippedTreeOrItsRendererFirstLogsNothing)
{
    Tovra::GameObject& clipper = Node("Clipper", 0, 0, 50, 50);
    ClipperOn(clipper);
    Tovra::GameObject& child = Node("Child", 70, 10, 20, 20, &clipper);
    Image(child);
    Tovra::GameObject& other = Node("Other", 10, 10, 20, 20, &clipper);
    ui::RawImage* otherImage = Image(other);
    WillRender();
    ASSERT_TRUE(RendererOf(child).GetCull());
    TakeLog();
    Destroy(RendererOf(other));
    otherImage->set_enabled(false);
    Destroy(clipper);
    Frame(1.0 / 30);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(RectClipping, ARaycastOutsideAnEnabledClipperMissesEveryGraphicBelowIt)
{
    Tovra::GameObject& clipper = Node("Clipper", 0, 0, 50, 50);
    ui::RectMask2D* mask = ClipperOn(clipper);
    Tovra::GameObject& child = Node("Child", 0, 0, 100, 100, &clipper);
    ui::RawImage* image = Image(child);
    Tovra::GameObject& grandchild = Node("Grandchild", 0, 0, 100, 100, &child);
    ui::RawImage* below = Image(grandchild);
    WillRender();
    EXPECT_TRUE(image->Raycast(Screen(40, 40), nullptr));
    EXPECT_TRUE(below->Raycast(Screen(40, 40), nullptr));
    EXPECT_FALSE(image->Raycast(Screen(70, 40), nullptr));
    EXPECT_FALSE(below->Raycast(Screen(70, 40), nullptr));
    mask->set_enabled(false);
    EXPECT_TRUE(below->Raycast(Screen(70, 40), nullptr));
}

TEST_F(RectClipping, AClipperWithNoCanvasAboveItIsLoggedAndTheOthersStillClip)
{
    Tovra::GameObject& loose = NewUIObject("Loose");
    ClipperOn(loose);
    Tovra::GameObject& clipper = Node("Clipper", 0, 0, 50, 50);
    ClipperOn(clipper);
    Tovra::GameObject& child = Node("Child", 10, 10, 20, 20, &clipper);
    Image(child);
    TakeLog();
    WillRender();
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("NullReferenceException"), std::string::npos) << log[0];
    ExpectClip(child, 0, 0, 50, 50);
}
} // namespace
