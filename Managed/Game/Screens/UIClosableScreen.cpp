#include "Managed/Game/Screens/UIClosableScreen.h"

#include "Managed/TovraEngine/Events/EventCallback.h"

namespace Game
{
void UIClosableScreen::OnAwake()
{
    UIScreen::OnAwake();
    if (!TovraEngine::Object::op_Equality(closeButton, nullptr))
        closeButton->get_onClick()->AddListener(
            TovraEngine::Events::NewEventCallback<>(this, qorvax::ClassOf<UIScreen>()->GetMethod("Hide")));
}

void UIClosableScreen::Show()
{
    UIScreen::Show();
    OnRefresh();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIClosableScreen);
