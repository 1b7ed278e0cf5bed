#include "Managed/Game/Screens/UIArrowPair.h"

namespace te = TovraEngine;

namespace Game
{
void UIArrowPair::Awake()
{
    if (!te::Object::op_Equality(firstButton, nullptr))
        firstButton->get_onClick()->AddListener(
            te::Events::NewEventCallback<>(this, qorvax::ClassOf<UIArrowPair>()->GetMethod("RunFirst")));
    if (!te::Object::op_Equality(secondButton, nullptr))
        secondButton->get_onClick()->AddListener(
            te::Events::NewEventCallback<>(this, qorvax::ClassOf<UIArrowPair>()->GetMethod("RunSecond")));
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIArrowPair);
