#pragma once
// The player unit's brain state in four icons: a running size boost (A), speed boost (D) or
// slow-all (C), each with its fill and blinking while it ends, in that order of precedence; else
// the normal icon with the starvation fraction, the experience left to the next level and a blink
// while the starvation warning is on. Every control is optional.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIStatusIndicator : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::GameObject* normalIcon;
    TovraEngine::UI::Image* normalFill;
    TovraEngine::UI::Text* normalCountText;
    TovraEngine::GameObject* iconA;
    TovraEngine::GameObject* iconD;
    TovraEngine::GameObject* iconC;
    TovraEngine::UI::Image* fillA;
    TovraEngine::UI::Image* fillD;
    TovraEngine::UI::Image* fillC;
    // Seconds.
    float blinkInterval;
    float blinkTimer;

    void ctor() { blinkInterval = 1.0f; }

    void UpdateIndicator();
    void Update() { UpdateIndicator(); }
    void HideIcons();
    // Writes the flag only when it differs; a missing object is skipped.
    static void SetActiveIfChanged(TovraEngine::GameObject* target, bool active);

    QORVAX_CLASS(UIStatusIndicator, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIStatusIndicator")
    {
        c.Field("normalIcon", &UIStatusIndicator::normalIcon);
        c.Field("normalFill", &UIStatusIndicator::normalFill);
        c.Field("normalCountText", &UIStatusIndicator::normalCountText);
        c.Field("iconA", &UIStatusIndicator::iconA);
        c.Field("iconD", &UIStatusIndicator::iconD);
        c.Field("iconC", &UIStatusIndicator::iconC);
        c.Field("fillA", &UIStatusIndicator::fillA);
        c.Field("fillD", &UIStatusIndicator::fillD);
        c.Field("fillC", &UIStatusIndicator::fillC);
        c.Field("blinkInterval", &UIStatusIndicator::blinkInterval);
        c.Field("blinkTimer", &UIStatusIndicator::blinkTimer);
        c.Constructor(&UIStatusIndicator::ctor);
        c.Method("UpdateIndicator", &UIStatusIndicator::UpdateIndicator);
        c.Method("Update", &UIStatusIndicator::Update);
        c.Method("HideIcons", &UIStatusIndicator::HideIcons);
        c.Method("SetActiveIfChanged", &UIStatusIndicator::SetActiveIfChanged);
    }

private:
    void Blink(TovraEngine::GameObject* icon);
    // Only `shown` of the four icons on.
    void ShowOnly(TovraEngine::GameObject* shown);
    // A boost's icon blinking while it ends, else alone; its fill the time it has left.
    void ShowEffect(bool ending, TovraEngine::GameObject* icon, TovraEngine::UI::Image* fill, float left);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIStatusIndicator);
