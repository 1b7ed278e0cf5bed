// Graphics on a canvas: what marks them dirty, what their rebuild hands the canvas renderer, the
// raycast test through the filters above them, and bad input (no renderer, a negative rectangle, a
// throwing modifier).
#include <algorithm>
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Tests/GraphicProbes.h"
#include "Managed/TovraEngine.UI/Tests/RebuildProbes.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using ui_tests::QuadGraphic;
using ui_tests::TakeRebuildTrace;

class GraphicWorld : public ui_tests::UITestWorld
{
protected:
    void SetUp() override
    {
        UITestWorld::SetUp();
        m_Root = &NewUIObject("Canvas");
        AddEngineComponent(*m_Root, UI::Canvas::kClassID);
    }
    // A graphic of w x h with its rectangle's corner at its origin, with a canvas renderer unless
    // told otherwise.
    QuadGraphic* Graphic(const char* name, float w, float h, Tovra::GameObject* parent = nullptr, bool renderer = true)
    {
        Tovra::GameObject& go = NewUIObject(name, parent != nullptr ? parent : m_Root);
        if (renderer) AddEngineComponent(go, UI::CanvasRenderer::kClassID);
        te::RectTransform* rect = Managed<te::RectTransform>(*go.QueryTransform());
        rect->set_pivot(te::Vector2{0, 0});
        rect->set_sizeDelta(te::Vector2{w, h});
        QorvaxBehaviour& native = AddScript(go, qorvax::ClassOf<QuadGraphic>());
        m_Natives.push_back(&native);
        return static_cast<QuadGraphic*>(ManagedOf(native));
    }
    static Tovra::GameObject& ObjectOf(te::Component* component)
    {
        return *static_cast<Tovra::GameObject*>(NativeOf(component->get_gameObject()));
    }
    static bool GraphicQueued(ui::Graphic* graphic)
    {
        return ui::CanvasRebuildRegistry::get_instance()->m_GraphicRebuildQueue->Contains(graphic);
    }
    static void WillRender() { te::Canvas::SendWillRenderCanvases(); }
    static int Logged(const std::vector<std::string>& log, const std::string& part)
    {
        return int(std::count_if(log.begin(), log.end(),
                                 [&](const std::string& entry) { return entry.find(part) != std::string::npos; }));
    }

    Tovra::GameObject* m_Root = nullptr;
    std::vector<QorvaxBehaviour*> m_Natives;
};

TEST_F(GraphicWorld, OnlyRealChangesMarkAGraphicDirty)
{
    QuadGraphic* graphic = Graphic("Graphic", 10, 10);
    EXPECT_EQ(graphic->get_color().a, 1);
    EXPECT_TRUE(graphic->get_isRaycastTarget());
    EXPECT_TRUE(GraphicQueued(graphic));
    WillRender();
    ASSERT_FALSE(GraphicQueued(graphic));

    graphic->set_color(te::Color{1, 1, 1, 1});
    EXPECT_FALSE(GraphicQueued(graphic));
    EXPECT_FALSE(graphic->m_VerticesDirty);
    graphic->set_material(nullptr);
    EXPECT_FALSE(GraphicQueued(graphic));
    EXPECT_FALSE(graphic->m_MaterialDirty);

    graphic->set_color(te::Color{1, 0, 0, 1});
    EXPECT_TRUE(graphic->m_VerticesDirty);
    EXPECT_FALSE(graphic->m_MaterialDirty);
    EXPECT_TRUE(GraphicQueued(graphic));
    WillRender();
    EXPECT_FALSE(graphic->m_VerticesDirty);

    te::Material* chosen = ui::Graphic::DefaultGraphicMaterial();
    graphic->set_material(chosen);
    EXPECT_TRUE(graphic->m_MaterialDirty);
    WillRender();
    graphic->set_material(nullptr);
    EXPECT_TRUE(graphic->m_MaterialDirty);
    EXPECT_EQ(graphic->get_material(), graphic->get_defaultMaterial());
}

// The default fill of a 100 x 50 rectangle at the origin, as the renderer receives it; the mesh is
// rebuilt before the material is handed over; a culled renderer keeps its flags.
TEST_F(GraphicWorld, TheDefaultQuadReachesTheRendererMeshFirst)
{
    QuadGraphic* graphic = Graphic("Graphic", 100, 50);
    graphic->set_color(te::Color{1, 0.5f, 0, 1});
    TakeRebuildTrace();
    WillRender();
    EXPECT_EQ(TakeRebuildTrace(), (std::vector<std::string>{"Geometry", "Material"}));
    const ui_tests::ReceivedMesh mesh = MeshOf(ObjectOf(graphic));
    ASSERT_EQ(mesh.positions.size(), 4u);
    const float corners[4][2] = {{0, 0}, {0, 50}, {100, 50}, {100, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(mesh.positions[size_t(i)].x, corners[i][0]) << i;
        EXPECT_EQ(mesh.positions[size_t(i)].y, corners[i][1]) << i;
    }
    ASSERT_EQ(mesh.colours.size(), 4u);
    EXPECT_EQ(mesh.colours[2].g, 127);
    EXPECT_EQ(mesh.indices, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    // The same fill through a helper shows the UVs.
    auto* vh = qorvax::New<ui::VertexHelper>();
    graphic->OnPopulateMesh(vh);
    const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(vh->m_Uv0S->get_Item(i), (te::Vector2{uvs[i][0], uvs[i][1]})) << i;
    te::CanvasRenderer* renderer = graphic->get_canvasRenderer();
    EXPECT_EQ(renderer->get_materialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(0), graphic->get_renderMaterial());

    renderer->set_cull(true);
    graphic->MarkAllDirty();
    WillRender();
    EXPECT_TRUE(TakeRebuildTrace().empty());
    EXPECT_TRUE(graphic->m_VerticesDirty);
    EXPECT_TRUE(graphic->m_MaterialDirty);
}

// A pixel-perfect canvas at scale 1.5 on the 160 x 120 screen is 106.67 x 80 units, centred: a
// canvas point c lies on pixel 80 + 1.5 c across and 60 + 1.5 c up. Worked by hand for a 20.2 x 10.1
// graphic at (3.3, 7.1): left 3.3 -> 84.95 -> 85 -> 3.3333, right 23.5 -> 115.25 -> 115 -> 23.3333,
// bottom 7.1 -> 70.65 -> 71 -> 7.3333, top 17.2 -> 85.8 -> 86 -> 17.3333, less the 3.3 and 7.1.
TEST_F(GraphicWorld, APixelPerfectCanvasAtOneAndAHalfPutsTheQuadOnWholeScreenPixels)
{
    auto& canvas = static_cast<UI::Canvas&>(*m_Root->QueryComponentExactClassID(UI::Canvas::kClassID));
    canvas.SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    canvas.SetScaleFactor(1.5f);
    ASSERT_NEAR(Managed<te::RectTransform>(*m_Root->QueryTransform())->get_rect().get_x(), -160 / 3.0f, 1e-3f);
    QuadGraphic* graphic = Graphic("Graphic", 20.2f, 10.1f);
    Managed<te::RectTransform>(*ObjectOf(graphic).QueryTransform())->set_anchoredPosition(te::Vector2{3.3f, 7.1f});
    struct Case
    {
        bool pixelPerfect;
        float x0, y0, x1, y1;
    };
    const Case cases[] = {
        {true, 5 / 1.5f - 3.3f, 11 / 1.5f - 7.1f, 35 / 1.5f - 3.3f, 26 / 1.5f - 7.1f},
        {false, 0, 0, 20.2f, 10.1f},
    };
    for (const Case& c : cases)
    {
        canvas.SetPixelPerfect(c.pixelPerfect);
        graphic->MarkVerticesDirty();
        WillRender();
        const ui_tests::ReceivedMesh mesh = MeshOf(ObjectOf(graphic));
        ASSERT_EQ(mesh.positions.size(), 4u);
        const float corners[4][2] = {{c.x0, c.y0}, {c.x0, c.y1}, {c.x1, c.y1}, {c.x1, c.y0}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(mesh.positions[size_t(i)].x, corners[i][0], 1e-4f) << c.pixelPerfect << " " << i;
            EXPECT_NEAR(mesh.positions[size_t(i)].y, corners[i][1], 1e-4f) << c.pixelPerfect << " " << i;
        }
    }
}

TEST_F(GraphicWorld, AGraphicDisabledWhileQueuedLeavesTheQueueAndItsRendererIsCleared)
{
    QuadGraphic* graphic = Graphic("Graphic", 20, 20);
    WillRender();
    ASSERT_EQ(MeshOf(ObjectOf(graphic)).positions.size(), 4u);
    graphic->set_color(te::Color{0, 0, 0, 1});
    ASSERT_TRUE(GraphicQueued(graphic));
    graphic->set_enabled(false);
    EXPECT_FALSE(GraphicQueued(graphic));
    EXPECT_TRUE(MeshOf(ObjectOf(graphic)).positions.empty());
}

// An inner group that ignores the groups above it passes a point the outer one refuses; a filter
// above a canvas that overrides sorting is never asked.
TEST_F(GraphicWorld, RaycastsAskTheFiltersUpToAnOverridingCanvas)
{
    struct Case
    {
        bool innerIgnoresParents;
        bool hits;
    };
    for (const Case c : {Case{true, true}, Case{false, false}})
    {
        Tovra::GameObject& outer = NewUIObject("Outer", m_Root);
        auto& outerGroup = static_cast<UI::CanvasGroup&>(AddEngineComponent(outer, UI::CanvasGroup::kClassID));
        outerGroup.SetBlocksRaycasts(false);
        Tovra::GameObject& inner = NewUIObject("Inner", &outer);
        auto& innerGroup = static_cast<UI::CanvasGroup&>(AddEngineComponent(inner, UI::CanvasGroup::kClassID));
        innerGroup.SetIgnoreParentGroups(c.innerIgnoresParents);
        QuadGraphic* graphic = Graphic("Graphic", 10, 10, &inner);
        EXPECT_EQ(graphic->Raycast(te::Vector2{5, 5}, nullptr), c.hits) << c.innerIgnoresParents;
    }

    Tovra::GameObject& filtered = NewUIObject("Filtered", m_Root);
    auto* filter = AddScript<ui_tests::FilterProbe>(filtered);
    filter->tag = 1;
    Tovra::GameObject& sorted = NewUIObject("Sorted", &filtered);
    auto& nested = static_cast<UI::Canvas&>(AddEngineComponent(sorted, UI::Canvas::kClassID));
    nested.SetOverrideSorting(true);
    auto* near = AddScript<ui_tests::FilterProbe>(sorted);
    near->tag = 2;
    near->valid = true;
    QuadGraphic* graphic = Graphic("Graphic", 10, 10, &sorted);
    TakeRebuildTrace();
    EXPECT_TRUE(graphic->Raycast(te::Vector2{5, 5}, nullptr));
    EXPECT_EQ(TakeRebuildTrace(), (std::vector<std::string>{"Asked 2"}));
    nested.SetOverrideSorting(false);
    EXPECT_FALSE(graphic->Raycast(te::Vector2{5, 5}, nullptr));
    EXPECT_EQ(TakeRebuildTrace(), (std::vector<std::string>{"Asked 2", "Asked 1"}));
    graphic->set_enabled(false);
    EXPECT_FALSE(graphic->Raycast(te::Vector2{5, 5}, nullptr));
}

TEST_F(GraphicWorld, BadInputIsLoggedAndTheOtherGraphicsStillRebuild)
{
    QuadGraphic* lonely = Graphic("No renderer", 10, 10, nullptr, false);
    QuadGraphic* negative = Graphic("Negative", -10, 10);
    QuadGraphic* modified = Graphic("Throwing modifier", 10, 10);
    AddScript<ui_tests::ThrowingModifier>(ObjectOf(modified));
    QuadGraphic* fine = Graphic("Fine", 10, 10);
    TakeLog();
    WillRender();
    const std::vector<std::string> log = TakeLog();
    // The missing renderer fails each render stage's rebuild; each is logged and the pass goes on.
    EXPECT_EQ(Logged(log, "NullReferenceException"), 2);
    EXPECT_EQ(Logged(log, "modifier refused"), 1);
    EXPECT_TRUE(MeshOf(ObjectOf(negative)).positions.empty());
    EXPECT_EQ(MeshOf(ObjectOf(fine)).positions.size(), 4u);
    EXPECT_FALSE(ui::CanvasRebuildRegistry::IsRebuildingGraphics());
    EXPECT_EQ(lonely->get_canvasRenderer(), nullptr);
}

TEST_F(GraphicWorld, DirtyListenersAndTheOwningCanvas)
{
    QuadGraphic* graphic = Graphic("Graphic", 10, 10);
    EXPECT_EQ(graphic->get_canvas(), Managed<te::Canvas>(*m_Root->QueryComponentExactClassID(UI::Canvas::kClassID)));
    auto* probe = AddScript<ui_tests::ClipperProbe>(NewUIObject("Listener"));
    probe->tag = 9;
    auto* listener = te::Events::NewEventCallback<>(probe, qorvax::ClassOf<ui_tests::ClipperProbe>()->GetMethod("ApplyClipping"));
    graphic->AddVerticesDirtyListener(listener);
    graphic->AddMaterialDirtyListener(listener);
    TakeRebuildTrace();
    graphic->MarkAllDirty();
    EXPECT_EQ(TakeRebuildTrace(), (std::vector<std::string>{"Clip 9", "Clip 9"}));
    graphic->RemoveVerticesDirtyListener(listener);
    graphic->MarkVerticesDirty();
    EXPECT_TRUE(TakeRebuildTrace().empty());
}
// Fades change the renderer's colour multiplier over unscaled frames; a fade to the colour the
// renderer already has starts nothing, so a running fade goes on.
TEST_F(GraphicWorld, FadesDriveTheRendererColourAndAFadeToTheCurrentColourStartsNothing)
{
    QuadGraphic* graphic = Graphic("Graphic", 10, 10);
    te::CanvasRenderer* renderer = graphic->get_canvasRenderer();
    renderer->SetColor(te::Color{0.5f, 0.6f, 0.7f, 1});
    // Frames without a device: the canvas is switched off so it batches nothing.
    static_cast<UI::Canvas*>(m_Root->QueryComponentExactClassID(UI::Canvas::kClassID))->SetEnabled(false);
    SetTimeScale(0);
    graphic->FadeAlphaTo(0, 1, true);
    Frame(0.25);
    const te::Color partway = renderer->GetColor();
    ASSERT_GT(partway.a, 0.0f);
    ASSERT_LT(partway.a, 1.0f);
    graphic->FadeColorTo(partway, 1, true, true);
    for (int i = 0; i < 5; ++i)
        Frame(0.25);
    const te::Color end = renderer->GetColor();
    EXPECT_EQ(end.a, 0);
    EXPECT_EQ(end.r, 0.5f);
    EXPECT_EQ(end.g, 0.6f);
    EXPECT_EQ(end.b, 0.7f);
    EXPECT_EQ(graphic->get_color().a, 1);
    SetTimeScale(1);
}
// Material modifiers on the object replace the material in component order; the renderer gets
// the last one's answer with the main texture.
TEST_F(GraphicWorld, MaterialModifiersChooseTheRenderedMaterial)
{
    QuadGraphic* graphic = Graphic("Graphic", 10, 10);
    Tovra::GameObject& go = ObjectOf(graphic);
    auto* first = AddScript<ui_tests::MaterialSwapper>(go);
    auto* second = AddScript<ui_tests::MaterialSwapper>(go);
    auto* chosen = static_cast<te::Material*>(qorvax::ObjectNew(qorvax::ClassOf<te::Material>()));
    chosen->ctorWithMaterial(graphic->get_defaultMaterial());
    first->replacement = chosen;
    second->replacement = graphic->get_defaultMaterial();
    EXPECT_EQ(graphic->get_renderMaterial(), graphic->get_defaultMaterial());
    EXPECT_EQ(first->given, graphic->get_defaultMaterial());
    EXPECT_EQ(second->given, chosen);
    second->replacement = chosen;
    graphic->MarkMaterialDirty();
    WillRender();
    EXPECT_EQ(graphic->get_canvasRenderer()->GetMaterial(0), chosen);
    Object::DeleteObjectNow(NativeOf(chosen));
}
} // namespace
