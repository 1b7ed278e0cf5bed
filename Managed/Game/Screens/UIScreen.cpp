#include "Managed/Game/Screens/UIScreen.h"

namespace Game
{
void UIScreen::Show()
{
    OnRefresh();
    get_gameObject()->SetActive(true);
    OnVisibilityChanged(true);
}

void UIScreen::Hide()
{
    get_gameObject()->SetActive(false);
    OnVisibilityChanged(false);
}

void UIScreen::SetObjectsActive(qorvax::Array<TovraEngine::GameObject*>* objects, bool active)
{
    if (objects == nullptr)
        return;
    for (TovraEngine::GameObject* object : *objects)
        if (!TovraEngine::Object::op_Equality(object, nullptr))
            object->SetActive(active);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIScreen);
QORVAX_DESCRIBE_CLASS(Game::UIPlainScreen);
