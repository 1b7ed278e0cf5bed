#pragma once
// The running game's two scores as plain decimals.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIScoreLabel : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::UI::Text* firstScoreText;
    TovraEngine::UI::Text* secondScoreText;

    void Refresh();

    QORVAX_CLASS(UIScoreLabel, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIScoreLabel")
    {
        c.Field("firstScoreText", &UIScoreLabel::firstScoreText);
        c.Field("secondScoreText", &UIScoreLabel::secondScoreText);
        c.Method("Refresh", &UIScoreLabel::Refresh);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIScoreLabel);
