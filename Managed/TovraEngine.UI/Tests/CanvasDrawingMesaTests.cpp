// Graphics drawn by an overlay canvas on the OpenGL ES device over Mesa, frame by frame through the
// player loop: each quad shows its vertex colour through the default canvas material, a group's
// alpha blends it over the clear colour, an outline's copies lie at its distance with its alpha.
#include <cmath>
#include <memory>

#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Graphics/Shadow.h"
#include "Managed/TovraEngine.UI/Tests/GraphicProbes.h"
#include "Managed/TovraEngine.UI/Tests/MesaCanvasDevice.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;

class OverlayCanvasOnMesa : public ui_tests::UITestWorld, public ui_tests::MesaCanvasDevice
{
protected:
    void SetUp() override
    {
        UITestWorld::SetUp();
        SKIP_WITHOUT_MESA_DEVICE(StartCanvasDevice());
        m_Root = &NewUIObject("Canvas");
        auto& canvas = static_cast<UI::Canvas&>(AddEngineComponent(*m_Root, UI::Canvas::kClassID));
        canvas.SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    }
    void TearDown() override
    {
        UITestWorld::TearDown();
        StopCanvasDevice();
    }

    // A w x h graphic with its lower-left corner at screen point (x, y).
    ui_tests::QuadGraphic* Place(const char* name, float x, float y, float w, float h, te::Color colour)
    {
        Tovra::GameObject& go = NewUIObject(name, m_Root);
        AddEngineComponent(go, UI::CanvasRenderer::kClassID);
        te::RectTransform* rect = Managed<te::RectTransform>(*go.QueryTransform());
        rect->set_anchorMin(te::Vector2{0, 0});
        rect->set_anchorMax(te::Vector2{0, 0});
        rect->set_pivot(te::Vector2{0, 0});
        rect->set_anchoredPosition(te::Vector2{x, y});
        rect->set_sizeDelta(te::Vector2{w, h});
        auto* graphic = AddScript<ui_tests::QuadGraphic>(go);
        graphic->set_color(colour);
        return graphic;
    }
    // One player-loop frame drawn over the clear colour.
    void DrawnFrame()
    {
        BeginDrawnFrame();
        Frame(1.0 / 30);
    }
    void ExpectPixel(int x, int y, double r, double g, double b, const char* what)
    {
        uint8_t bytes[4] = {};
        ImageReference pixel(1, 1, 4, kTexFormatRGBA32, bytes);
        ASSERT_TRUE(m_Mesa->device->ReadbackImage(pixel, x, y, 1, 1, 0, 0));
        EXPECT_NEAR(bytes[0], r * 255.0, 2) << what << " at " << x << "," << y;
        EXPECT_NEAR(bytes[1], g * 255.0, 2) << what << " at " << x << "," << y;
        EXPECT_NEAR(bytes[2], b * 255.0, 2) << what << " at " << x << "," << y;
    }

    Tovra::GameObject* m_Root = nullptr;
};

TEST_F(OverlayCanvasOnMesa, GraphicsShowTheirColoursFadesAndOutlinesAndOnlyAChangedOneIsRebuilt)
{
    // Vertex colours are 8-bit: 0.8 arrives as 204 / 255.
    ui_tests::QuadGraphic* plain = Place("Plain", 10, 10, 40, 30, te::Color{1, 0, 0, 1});
    ui_tests::QuadGraphic* faded = Place("Faded", 60, 10, 40, 30, te::Color{0, 0.8f, 1, 1});
    auto& group = static_cast<UI::CanvasGroup&>(AddEngineComponent(*static_cast<Tovra::GameObject*>(
                                                                        NativeOf(faded->get_gameObject())),
                                                                    UI::CanvasGroup::kClassID));
    group.SetAlpha(0.5f);
    ui_tests::QuadGraphic* outlined = Place("Outlined", 110, 60, 30, 30, te::Color{1, 1, 0, 1});
    // The mesh form of the effects, through the worker mesh.
    outlined->set_legacyMeshGeneration(true);
    auto* outline = AddScript<ui::Outline>(*static_cast<Tovra::GameObject*>(NativeOf(outlined->get_gameObject())));
    outline->set_effectColor(te::Color{0, 0, 1, 0.502f});
    outline->set_effectDistance(te::Vector2{3, 3});
    DrawnFrame();

    ExpectPixel(30, 25, 1, 0, 0, "plain interior");
    ExpectPixel(8, 25, 0, 0, 0, "left of plain");
    // Alpha 0.5 over black: (0, 0.8, 1) x 0.5.
    ExpectPixel(80, 25, 0, 204 / 255.0 * 0.5, 0.5, "faded interior");
    ExpectPixel(125, 75, 1, 1, 0, "outlined interior");
    // Beside the quad two copies (shifted left, up and down) blend: 1 - (1 - a)^2 of blue,
    // a = 128 / 255; above the top-left corner only the copy shifted left and up lies.
    const double a = 128 / 255.0;
    ExpectPixel(108, 75, 0, 0, 1 - (1 - a) * (1 - a), "left of the outline");
    ExpectPixel(108, 91, 0, 0, a, "above the top-left corner");
    ExpectPixel(105, 75, 0, 0, 0, "beyond the outline distance");
    ASSERT_EQ(MeshOf(*static_cast<Tovra::GameObject*>(NativeOf(outlined->get_gameObject()))).positions.size(), 30u);

    plain->set_color(te::Color{0, 0, 1, 1});
    ui::CanvasRebuildRegistry* registry = ui::CanvasRebuildRegistry::get_instance();
    EXPECT_EQ(registry->m_GraphicRebuildQueue->get_Count(), 1);
    EXPECT_TRUE(registry->m_GraphicRebuildQueue->Contains(plain));
    DrawnFrame();
    ExpectPixel(30, 25, 0, 0, 1, "plain after its change");
    ExpectPixel(80, 25, 0, 204 / 255.0 * 0.5, 0.5, "faded unchanged");
}
} // namespace
