#include "Managed/Game/Screens/ScreenWidthFitter.h"

#include "Managed/Game/Screens/ScreenWatcher.h"
#include "Managed/TovraEngine/Screen.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

void ScreenWidthFitter::Fit()
{
    const float width = ScreenWatcher::GetScreenRect(get_gameObject()).get_width();
    const float target = float(te::Screen::get_width()) / 100.0f * percent;
    if (width < target && shrinkOnly)
        return;
    // Nothing to scale from, or nothing to scale to.
    if (!(width > 0.0f) || !(target > 0.0f))
        return;
    const float factor = target / width;
    te::Transform* transform = get_transform();
    const te::Vector3 scale = transform->get_localScale();
    transform->set_localScale({scale.x * factor, scale.y * factor, scale.z * factor});
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ScreenWidthFitter);
