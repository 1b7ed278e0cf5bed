#include "Managed/TovraEngine.UI/EventSystem/UIRaycastResult.h"

#include "Managed/TovraEngine/ApiString.h"

namespace TovraEngine::UI
{
bool UIRaycastResult::get_isValid() const
{
    return Object::op_Inequality(module, nullptr) && Object::op_Inequality(m_GameObject, nullptr);
}

void UIRaycastResult::Clear()
{
    m_GameObject = nullptr;
    module = nullptr;
    distance = 0.0f;
    index = 0.0f;
    depth = 0;
    sortingLayer = 0;
    sortingOrder = 0;
    worldPosition = Vector3::get_zero();
    worldNormal = Vector3::get_up();
    screenPosition = Vector2::get_zero();
}

qorvax::String* UIRaycastResult::ToString() const
{
    if (!get_isValid()) return qorvax::StringNew("");
    return ApiString::Format("Name: {0}\nmodule: {1}\nmodule camera: {2}\ndistance: {3}\nindex: {4}\ndepth: {5}\n"
                             "worldNormal: {6}\nworldPosition: {7}\nscreenPosition: {8}\n"
                             "module.sortOrderPriority: {9}\nmodule.renderOrderPriority: {10}\n"
                             "sortingLayer: {11}\nsortingOrder: {12}",
                             {m_GameObject, module, module->GetComponent<Camera>(), qorvax::BoxValue(distance),
                              qorvax::BoxValue(index), qorvax::BoxValue(depth), worldNormal.ToString(),
                              worldPosition.ToString(), screenPosition.ToString(),
                              qorvax::BoxValue(module->get_sortOrderPriority()),
                              qorvax::BoxValue(module->get_renderOrderPriority()), qorvax::BoxValue(sortingLayer),
                              qorvax::BoxValue(sortingOrder)});
}

Camera* UIRaycastResult::EventCamera() const
{
    return module != nullptr ? module->get_eventCamera() : nullptr;
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::UIRaycastResult);
