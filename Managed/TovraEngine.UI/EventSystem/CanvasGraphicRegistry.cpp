#include "Managed/TovraEngine.UI/EventSystem/CanvasGraphicRegistry.h"

#include "Managed/TovraEngine.UI/Graphics/Graphic.h"

namespace TovraEngine::UI
{
CanvasGraphicRegistry* CanvasGraphicRegistry::get_instance()
{
    if (s_Instance == nullptr) s_Instance = qorvax::New<CanvasGraphicRegistry>();
    return s_Instance;
}

void CanvasGraphicRegistry::RegisterGraphicForCanvas(Canvas* c, Graphic* graphic)
{
    if (TovraEngine::Object::op_Equality(c, nullptr)) return;
    CanvasGraphics* graphics = get_instance()->m_Graphics;
    GraphicList* list = nullptr;
    if (graphics->TryGetValue(c, list))
    {
        list->AddUnique(graphic);
        return;
    }
    list = qorvax::New<GraphicList>();
    list->Add(graphic);
    graphics->Add(c, list);
}

void CanvasGraphicRegistry::UnregisterGraphicForCanvas(Canvas* c, Graphic* graphic)
{
    if (TovraEngine::Object::op_Equality(c, nullptr)) return;
    GraphicList* list = nullptr;
    if (get_instance()->m_Graphics->TryGetValue(c, list)) list->Remove(graphic);
}

CanvasGraphicRegistry::GraphicList* CanvasGraphicRegistry::GetGraphicsForCanvas(Canvas* canvas)
{
    GraphicList* list = nullptr;
    if (TovraEngine::Object::op_Inequality(canvas, nullptr) && get_instance()->m_Graphics->TryGetValue(canvas, list))
        return list;
    if (s_EmptyList == nullptr) s_EmptyList = qorvax::New<GraphicList>();
    return s_EmptyList;
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::CanvasGraphicRegistry);
