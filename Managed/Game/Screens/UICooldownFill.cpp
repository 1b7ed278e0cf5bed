#include "Managed/Game/Screens/UICooldownFill.h"

#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace te = TovraEngine;

void UICooldownFill::StartCooldown(float cooldown, float left)
{
    duration = cooldown;
    remaining = left;
    if (cooldown > 0.0f)
        SetFraction(left / cooldown);
}

void UICooldownFill::Tick()
{
    if (duration <= 0.0f || !IsVisible())
        return;
    remaining -= te::Time::get_deltaTime();
    SetFraction(remaining / duration);
}

void UICooldownFill::SetFraction(float fraction)
{
    if (fraction <= 0.0f)
    {
        SetVisible(false);
        return;
    }
    SetVisible(true);
    if (!te::Object::op_Equality(fillImage, nullptr))
        fillImage->set_fillAmount(fraction);
}

float UICooldownFill::GetFraction()
{
    return te::Object::op_Equality(fillImage, nullptr) ? 0.0f : fillImage->get_fillAmount();
}

void UICooldownFill::SetVisible(bool visible)
{
    if (te::Object::op_Equality(fillImage, nullptr))
        return;
    te::GameObject* image = fillImage->get_gameObject();
    if (image->get_activeSelf() != visible)
        image->SetActive(visible);
}

bool UICooldownFill::IsVisible()
{
    return !te::Object::op_Equality(fillImage, nullptr) && fillImage->get_gameObject()->get_activeSelf();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UICooldownFill);
