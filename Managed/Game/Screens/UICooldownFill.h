#pragma once
// A running cooldown as a filled image: the fraction of it left, the image hidden once none is.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UICooldownFill : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::UI::Image* fillImage;
    // Seconds.
    float duration;
    float remaining;

    void ctor() { duration = 1.0f; }

    // A duration of 0 or less leaves the fill as it stands.
    void StartCooldown(float cooldown, float left);
    void Tick();
    void Update() { Tick(); }
    // 0 or less hides the image.
    void SetFraction(float fraction);
    // 0 without an image.
    float GetFraction();
    // Writes the image's active flag only on a change.
    void SetVisible(bool visible);
    bool IsVisible();

    QORVAX_CLASS(UICooldownFill, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UICooldownFill")
    {
        c.Field("fillImage", &UICooldownFill::fillImage);
        c.Field("duration", &UICooldownFill::duration);
        c.Field("remaining", &UICooldownFill::remaining);
        c.Constructor(&UICooldownFill::ctor);
        c.Method("StartCooldown", &UICooldownFill::StartCooldown);
        c.Method("Tick", &UICooldownFill::Tick);
        c.Method("Update", &UICooldownFill::Update);
        c.Method("SetFraction", &UICooldownFill::SetFraction);
        c.Method("GetFraction", &UICooldownFill::GetFraction);
        c.Method("SetVisible", &UICooldownFill::SetVisible);
        c.Method("IsVisible", &UICooldownFill::IsVisible);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UICooldownFill);
