#include "Managed/Game/Screens/UIFloatingLabel.h"

#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/TovraEngine/Time.h"

namespace Game
{
namespace te = TovraEngine;

void UIFloatingLabel::ShowLabel(qorvax::String* value)
{
    if (!IsPresent(text))
        return;
    SetLabelActive(true);
    get_transform()->set_localPosition({0.0f, 0.0f, 0.0f});
    text->set_text(value);
    for (CanvasTweens::CanvasTween* tween : {firstTween, secondTween, thirdEffect})
        if (IsPresent(tween))
            tween->Restart();
    elapsed = 0.0f;
}

void UIFloatingLabel::UpdateLifetime()
{
    elapsed += te::Time::get_deltaTime();
    if (elapsed >= lifetime)
        HideLabel();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UIFloatingLabel);
