#include "Managed/TovraEngine.UI/Tests/MesaCanvasWorld.h"

#include "Managed/TovraEngine.UI/Graphics/StencilMaterialCache.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/UI/Canvas.h"

namespace ui_tests
{
namespace te = TovraEngine;

void MesaCanvasWorld::SetUp()
{
    UITestWorld::SetUp();
    SKIP_WITHOUT_MESA_DEVICE(StartCanvasDevice());
    m_Root = &NewUIObject("Canvas");
    auto& canvas = static_cast<UI::Canvas&>(AddEngineComponent(*m_Root, UI::Canvas::kClassID));
    canvas.SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    // The root is fitted to the screen as canvases update; its pivot is its centre.
    Frame(1.0 / 30);
    m_LowerLeft[m_Root->GetInstanceID()] = {-0.5f * float(m_Screen.width), -0.5f * float(m_Screen.height)};
}

void MesaCanvasWorld::TearDown()
{
    // The stencil copies a case made are engine objects that outlive the static field reset.
    if (te::UI::StencilMaterialCache::m_List != nullptr)
        for (int32_t i = 0; i < te::UI::StencilMaterialCache::m_List->get_Count(); ++i)
            if (Object* copy = NativeOf(te::UI::StencilMaterialCache::m_List->get_Item(i)->customMat))
                Object::DeleteObjectNow(copy);
    UITestWorld::TearDown();
    StopCanvasDevice();
}

Tovra::GameObject& MesaCanvasWorld::Node(const char* name, float x, float y, float w, float h, Tovra::GameObject* parent)
{
    Tovra::GameObject& go = NewUIObject(name, parent != nullptr ? parent : m_Root);
    AddEngineComponent(go, UI::CanvasRenderer::kClassID);
    te::RectTransform* rect = RectOf(go);
    rect->set_anchorMin(te::Vector2{0, 0});
    rect->set_anchorMax(te::Vector2{0, 0});
    rect->set_pivot(te::Vector2{0, 0});
    rect->set_sizeDelta(te::Vector2{w, h});
    MoveTo(go, x, y);
    return go;
}

void MesaCanvasWorld::MoveTo(Tovra::GameObject& go, float x, float y)
{
    auto* parent = static_cast<Transform*>(go.QueryTransform())->GetParent();
    const std::pair<float, float> origin = m_LowerLeft.at(parent->GetGameObjectPtr()->GetInstanceID());
    RectOf(go)->set_anchoredPosition(te::Vector2{x - origin.first, y - origin.second});
    m_LowerLeft[go.GetInstanceID()] = {x, y};
}

te::UI::RawImage* MesaCanvasWorld::Image(Tovra::GameObject& go, bool enabled)
{
    return AddScript<te::UI::RawImage>(go, enabled);
}

te::UI::Mask* MesaCanvasWorld::MaskOn(Tovra::GameObject& go, bool showGraphic)
{
    Image(go);
    auto* mask = AddScript<te::UI::Mask>(go);
    mask->set_showMaskGraphic(showGraphic);
    return mask;
}

te::UI::RectMask2D* MesaCanvasWorld::ClipperOn(Tovra::GameObject& go)
{
    return AddScript<te::UI::RectMask2D>(go);
}

Tovra::GameObject& MesaCanvasWorld::ObjectOf(te::Component* component)
{
    return *static_cast<Tovra::GameObject*>(NativeOf(component->get_gameObject()));
}

UI::CanvasRenderer& MesaCanvasWorld::RendererOf(Tovra::GameObject& go)
{
    return *static_cast<UI::CanvasRenderer*>(go.QueryComponentExactClassID(UI::CanvasRenderer::kClassID));
}

::Material* MesaCanvasWorld::MaterialOf(Tovra::GameObject& go)
{
    return RendererOf(go).GetMaterial(0);
}

::Material* MesaCanvasWorld::PopMaterialOf(Tovra::GameObject& go)
{
    return RendererOf(go).GetPopMaterial(0);
}

float MesaCanvasWorld::Property(::Material* material, const char* name)
{
    return material->GetFloat(ShaderPropertyID::GetID(name));
}

void MesaCanvasWorld::DrawnFrame(const ColorRGBAf& clear)
{
    BeginDrawnFrame(clear);
    Frame(1.0 / 30);
}

std::array<int, 3> MesaCanvasWorld::PixelAt(int x, int y)
{
    uint8_t bytes[4] = {};
    ImageReference pixel(1, 1, 4, kTexFormatRGBA32, bytes);
    EXPECT_TRUE(m_Mesa->device->ReadbackImage(pixel, x, y, 1, 1, 0, 0));
    return {bytes[0], bytes[1], bytes[2]};
}

void MesaCanvasWorld::WillRender()
{
    te::Canvas::SendWillRenderCanvases();
}
} // namespace ui_tests
