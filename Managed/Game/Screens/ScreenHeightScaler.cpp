#include "Managed/Game/Screens/ScreenHeightScaler.h"

#include <cmath>
#include <string>

#include "Managed/Game/Screens/ScreenWatcher.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Screen.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

void ScreenHeightScaler::ctor()
{
    scaleOnce = true;
    heightPercent = 100.0f;
    scaleY = 1.0f;
}

void ScreenHeightScaler::Start()
{
    const te::Vector3 scale = get_transform()->get_localScale();
    scaleY = scale.y;
    aspect = scale.x / scale.y;
    if (scaleOnce)
        Fit();
}

void ScreenHeightScaler::Update()
{
    if (!scaleOnce)
        Fit();
}

int32_t ScreenHeightScaler::Fit()
{
    te::Renderer* renderer = GetComponent<te::Renderer>();
    if (te::Object::op_Equality(renderer, nullptr))
    {
        te::Debug::LogError(qorvax::StringNew("ScreenHeightScaler: the object has no renderer to measure; its scale stays"));
        return 0;
    }
    const float target = float(te::Screen::get_height()) / 100.0f * heightPercent;
    if (!std::isfinite(target) || !std::isfinite(scaleY) || !std::isfinite(aspect))
    {
        te::Debug::LogError(qorvax::StringNew("ScreenHeightScaler: the wanted height or the start scale is not a finite number; its scale stays"));
        return 0;
    }
    te::Transform* transform = get_transform();
    auto measure = [&] { return ScreenWatcher::GetScreenRect(renderer).get_height(); };
    float current = measure();
    int32_t steps = 0;
    if (target > current)
        for (; current < target && steps < kMaxFitSteps; ++steps)
        {
            transform->set_localScale({scaleY * aspect, scaleY, transform->get_localScale().z});
            scaleY += 0.1f;
            current = measure();
        }
    else
        for (; target < current && steps < kMaxFitSteps; ++steps)
        {
            const te::Vector3 scale = transform->get_localScale();
            transform->set_localScale({scale.x - 0.1f * scale.x, scale.y - 0.1f * scale.y, scale.z});
            current = measure();
        }
    if (steps == kMaxFitSteps)
        te::Debug::LogError(qorvax::StringNew("ScreenHeightScaler: the wanted height was not reached within " +
                                              std::to_string(kMaxFitSteps) + " steps"));
    return steps;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ScreenHeightScaler);
