#include "Managed/Game/Screens/UIPopup.h"

#include "Managed/Game/Data/RecordLookups.h"
#include "Managed/Game/Screens/PopupManager.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
// Text entries of the button labels: the confirming one and the refusing one.
constexpr int32_t kConfirmTextId = 6;
constexpr int32_t kRefuseTextId = 7;

bool Present(te::Object* object)
{
    return !te::Object::op_Equality(object, nullptr);
}

void Shown(te::UI::Button* button, bool shown)
{
    if (Present(button))
        button->get_gameObject()->SetActive(shown);
}

void Listen(te::UI::Button* button, te::Events::EventCallback<>* callback)
{
    if (Present(button) && callback != nullptr)
        button->get_onClick()->AddListener(callback);
}

void Label(te::UI::Text* label, int32_t textId)
{
    if (Present(label))
        label->set_text(RecordLookups::Text(textId));
}
} // namespace

void UIPopup::Setup(int32_t mode, qorvax::String* title, qorvax::String* message, te::Events::EventCallback<>* onYes,
                    te::Events::EventCallback<>* onNo)
{
    for (te::UI::Button* button : {firstButton, secondButton, singleButton})
        if (Present(button))
            button->get_onClick()->RemoveAllListeners();
    if (mode == 1)
    {
        Shown(firstButton, true);
        Shown(secondButton, true);
        Shown(singleButton, false);
        Listen(firstButton, onYes);
    }
    else if (mode == 0)
    {
        Shown(firstButton, false);
        Shown(secondButton, false);
        Shown(singleButton, true);
        Listen(singleButton, onYes);
    }
    if (Present(titleText))
        titleText->set_text(title);
    if (Present(messageText))
        messageText->set_text(message);
    Label(firstButtonLabel, kConfirmTextId);
    Label(secondButtonLabel, kRefuseTextId);
    Label(singleButtonLabel, kConfirmTextId);
    Listen(secondButton, onNo);
    te::Events::EventCallback<>* close =
        te::Events::NewEventCallback<>(this, qorvax::ClassOf<UIPopup>()->GetMethod("Close"));
    for (te::UI::Button* button : {firstButton, secondButton, singleButton})
        Listen(button, close);
}

void UIPopup::Close()
{
    PopupManager::get_Instance()->DestroyPopup(this);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIPopup);
