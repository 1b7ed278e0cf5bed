#pragma once
// A screen that shows the player's unit (a preview with its localized name) or an item (its icon
// and localized name); hiding it destroys the preview and runs the close callback once.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/UIScreen.h"
#include "Managed/Game/Units/Unit.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Events/EventCallback.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class UIUnitInfoScreen : public UIScreen
{
public:
    TovraEngine::UI::Button* closeButton;
    TovraEngine::UI::Text* nameText;
    TovraEngine::UI::Image* icon;
    TovraEngine::Transform* previewParent;
    Unit* previewUnit;
    TovraEngine::Events::EventCallback<>* closeCallback;

    void OnAwake() override;
    void Hide() override;
    void ShowUnit();
    void ShowItem(int32_t itemId);

    QORVAX_CLASS(UIUnitInfoScreen, UIScreen, "Game.dll", "Game", "UIUnitInfoScreen")
    {
        c.Field("closeButton", &UIUnitInfoScreen::closeButton);
        c.Field("nameText", &UIUnitInfoScreen::nameText);
        c.Field("icon", &UIUnitInfoScreen::icon);
        c.Field("previewParent", &UIUnitInfoScreen::previewParent);
        c.Field("previewUnit", &UIUnitInfoScreen::previewUnit);
        c.Field("closeCallback", &UIUnitInfoScreen::closeCallback);
        c.VirtualMethod("OnAwake", &UIUnitInfoScreen::OnAwake);
        c.VirtualMethod("Hide", &UIUnitInfoScreen::Hide);
        c.Method("ShowUnit", &UIUnitInfoScreen::ShowUnit);
        c.Method("ShowItem", &UIUnitInfoScreen::ShowItem);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIUnitInfoScreen);
