#pragma once
// The confirmation popup: two buttons (mode 1) or one (mode 0) that first run the caller's
// callbacks and then close the popup; other modes keep the prefab's own button layout.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Events/EventCallback.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class UIPopup : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::UI::Button* firstButton;
    TovraEngine::UI::Button* secondButton;
    TovraEngine::UI::Button* singleButton;
    TovraEngine::UI::Text* titleText;
    TovraEngine::UI::Text* messageText;
    TovraEngine::UI::Text* firstButtonLabel;
    TovraEngine::UI::Text* singleButtonLabel;
    TovraEngine::UI::Text* secondButtonLabel;

    // onYes goes on the first button (mode 1) or the single one (mode 0); onNo always on the
    // second, shown or not.
    void Setup(int32_t mode, qorvax::String* title, qorvax::String* message, TovraEngine::Events::EventCallback<>* onYes,
               TovraEngine::Events::EventCallback<>* onNo);
    void Close();

    QORVAX_CLASS(UIPopup, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UIPopup")
    {
        c.Field("firstButton", &UIPopup::firstButton);
        c.Field("secondButton", &UIPopup::secondButton);
        c.Field("singleButton", &UIPopup::singleButton);
        c.Field("titleText", &UIPopup::titleText);
        c.Field("messageText", &UIPopup::messageText);
        c.Field("firstButtonLabel", &UIPopup::firstButtonLabel);
        c.Field("singleButtonLabel", &UIPopup::singleButtonLabel);
        c.Field("secondButtonLabel", &UIPopup::secondButtonLabel);
        c.Method("Setup", &UIPopup::Setup);
        c.Method("Close", &UIPopup::Close);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UIPopup);
