#include "Managed/Game/Screens/ScreenWatcher.h"

#include <algorithm>

#include "Kits/Qorvax/Delegate.h"
#include "Managed/Game/Data/PersistentInstance.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Screen.h"

namespace Game
{
namespace te = TovraEngine;

void ScreenWatcher::ctor()
{
    screenSizeChanged =
        te::Events::NewEventCallback<>(this, qorvax::ClassOf<ScreenWatcher>()->GetMethod("NothingChanged"));
}

ScreenWatcher* ScreenWatcher::get_Instance()
{
    return PersistentInstance(s_Instance, Literals::kObjectScreenWatcher);
}

void ScreenWatcher::add_ScreenSizeChanged(te::Events::EventCallback<>* handler)
{
    screenSizeChanged =
        static_cast<te::Events::EventCallback<>*>(qorvax::DelegateCombine(screenSizeChanged, handler));
}

void ScreenWatcher::remove_ScreenSizeChanged(te::Events::EventCallback<>* handler)
{
    if (handler == nullptr)
        return;
    // The first handler is this watcher's own: only what was added after it can go.
    qorvax::Array<qorvax::Delegate*>* list = screenSizeChanged->GetInvocationList();
    for (int32_t i = list->Length(); i-- > 1;)
        if ((*list)[i]->Equals(handler))
        {
            screenSizeChanged =
                static_cast<te::Events::EventCallback<>*>(qorvax::DelegateRemove(screenSizeChanged, handler));
            return;
        }
}

void ScreenWatcher::Start()
{
    lastWidth = te::Screen::get_width();
    lastHeight = te::Screen::get_height();
}

void ScreenWatcher::Update()
{
    const int32_t width = te::Screen::get_width(), height = te::Screen::get_height();
    if (width == lastWidth && height == lastHeight)
        return;
    lastWidth = width;
    lastHeight = height;
    screenSizeChanged->Invoke();
}

te::Rect ScreenWatcher::GetScreenRect(te::GameObject* gameObject)
{
    te::Renderer* renderer = gameObject->GetComponent<te::Renderer>();
    if (renderer == nullptr)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    return GetScreenRect(renderer);
}

te::Rect ScreenWatcher::GetScreenRect(te::Renderer* renderer)
{
    const te::Bounds b = renderer->get_bounds();
    te::Camera* camera = te::Camera::get_main();
    if (te::Object::op_Equality(camera, nullptr))
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const te::Vector3 lo = b.get_min(), hi = b.get_max();
    float left = 0, right = 0, bottom = 0, top = 0;
    for (int corner = 0; corner < 8; ++corner)
    {
        const te::Vector3 point = camera->WorldToScreenPoint(
            {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z});
        left = corner == 0 ? point.x : std::min(left, point.x);
        right = corner == 0 ? point.x : std::max(right, point.x);
        bottom = corner == 0 ? point.y : std::min(bottom, point.y);
        top = corner == 0 ? point.y : std::max(top, point.y);
    }
    return {left, float(te::Screen::get_height()) - top, right - left, top - bottom};
}

bool ScreenWatcher::ContainsGuiPoint(te::Rect rect, te::Vector2 point)
{
    return rect.Contains({point.x, float(te::Screen::get_height()) - point.y});
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ScreenWatcher);
