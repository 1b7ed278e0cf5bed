#pragma once
// The level-up panel on the level scene's HUD: shows the value of the level reached while the
// run pauses. It registers itself when it wakes and starts hidden.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/UIScreen.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"

namespace Game
{
class LevelPanel : public UIScreen
{
public:
    TovraEngine::UI::Text* valueText;

    void OnAwake() override;
    using UIScreen::Show;
    // Writes the value as its decimal text, then shows the panel.
    void Show(int32_t value);
    // The panel that woke last; null before any.
    static LevelPanel* get_StoredInstance() { return s_Instance; }

    QORVAX_CLASS(LevelPanel, UIScreen, "Game.dll", "Game", "LevelPanel")
    {
        c.Field("valueText", &LevelPanel::valueText);
        c.StaticField("instance", &s_Instance, qorvax::kFieldPrivate);
        c.VirtualMethod("OnAwake", &LevelPanel::OnAwake);
        c.Method("Show", static_cast<void (LevelPanel::*)(int32_t)>(&LevelPanel::Show));
        c.Property("StoredInstance", &LevelPanel::get_StoredInstance);
    }

private:
    static inline LevelPanel* s_Instance = nullptr;
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::LevelPanel);
