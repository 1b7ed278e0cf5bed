#pragma once
// The world canvases are drawn in on the OpenGL ES device over Mesa (shaders load onto it): the
// canvas default shader mapped as "UI/Default" (the default material draws with it, stencil
// properties and all), the built-in textures, an overlay root canvas fitted to the screen, objects
// placed by their rectangles in that canvas's space, and frames read back pixel by pixel.
#include <array>
#include <map>
#include <vector>

#include "Managed/TovraEngine.UI/Graphics/Mask.h"
#include "Managed/TovraEngine.UI/Graphics/RawImage.h"
#include "Managed/TovraEngine.UI/Graphics/RectMask2D.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Managed/TovraEngine.UI/Tests/MesaCanvasDevice.h"
#include "Runtime/UI/CanvasRenderer.h"

class Material;

namespace ui_tests
{
class MesaCanvasWorld : public UITestWorld, public MesaCanvasDevice
{
protected:
    void SetUp() override;
    void TearDown() override;
    // One player-loop frame drawn over a cleared colour, depth and stencil.
    void DrawnFrame(const ColorRGBAf& clear);
    // The colour at the pixel, channels 0 to 255.
    std::array<int, 3> PixelAt(int x, int y);

    // A game object with a canvas renderer whose rectangle lies at (x, y, w, h) of the root canvas's
    // space, under the parent (the root canvas when none).
    Tovra::GameObject& Node(const char* name, float x, float y, float w, float h, Tovra::GameObject* parent = nullptr);
    TovraEngine::RectTransform* RectOf(Tovra::GameObject& go) { return Managed<TovraEngine::RectTransform>(*go.QueryTransform()); }
    // Moves the node so that its lower-left corner lies at (x, y) of the root canvas's space.
    void MoveTo(Tovra::GameObject& go, float x, float y);
    TovraEngine::UI::RawImage* Image(Tovra::GameObject& go, bool enabled = true);
    // A raw image as the mask's graphic, then the mask.
    TovraEngine::UI::Mask* MaskOn(Tovra::GameObject& go, bool showGraphic = true);
    TovraEngine::UI::RectMask2D* ClipperOn(Tovra::GameObject& go);
    static Tovra::GameObject& ObjectOf(TovraEngine::Component* component);
    static UI::CanvasRenderer& RendererOf(Tovra::GameObject& go);
    static ::Material* MaterialOf(Tovra::GameObject& go);
    static ::Material* PopMaterialOf(Tovra::GameObject& go);
    static float Property(::Material* material, const char* name);
    // The rebuild pass the canvases run before they render.
    static void WillRender();

    Tovra::GameObject* m_Root = nullptr;

private:
    std::map<int, std::pair<float, float>> m_LowerLeft;
};
} // namespace ui_tests
