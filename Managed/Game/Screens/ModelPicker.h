#pragma once
// Opens and closes a page scroller of models and puts the chosen page's mesh and material on a
// display model, which turns slowly while the picker is closed. The chosen page is read from the
// scroller's own preference key.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/PageScroller.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class ModelPicker : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr float kTurnDegreesPerSecond = 50.0f;

    TovraEngine::GameObject* panel;
    TovraEngine::GameObject* model;
    PageScroller* scroller;
    TovraEngine::UI::Text* toggleLabel;
    TovraEngine::GameObject* panelExtra;
    bool open;
    int32_t selectedIndex;
    qorvax::String* prefKey;

    void ctor();
    void Start();
    void Update();
    void TogglePanel();
    void ApplyCurrent();

    QORVAX_CLASS(ModelPicker, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ModelPicker")
    {
        c.Field("panel", &ModelPicker::panel);
        c.Field("model", &ModelPicker::model);
        c.Field("scroller", &ModelPicker::scroller);
        c.Field("toggleLabel", &ModelPicker::toggleLabel);
        c.Field("panelExtra", &ModelPicker::panelExtra);
        c.Field("open", &ModelPicker::open);
        c.Field("selectedIndex", &ModelPicker::selectedIndex);
        c.Field("prefKey", &ModelPicker::prefKey);
        c.Constructor(&ModelPicker::ctor);
        c.Method("Start", &ModelPicker::Start);
        c.Method("Update", &ModelPicker::Update);
        c.Method("TogglePanel", &ModelPicker::TogglePanel);
        c.Method("ApplyCurrent", &ModelPicker::ApplyCurrent);
    }

private:
    // The model takes the page's mesh and its renderer's material; nothing for a missing page.
    void ShowPage(TovraEngine::GameObject* page);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ModelPicker);
