#include "Managed/Game/Screens/ButtonBinding.h"

#include "Managed/Game/Screens/SoundPlayer.h"

namespace te = TovraEngine;

namespace Game
{
void BindWithClick(te::UI::Button* button, qorvax::Object* target, const char* methodName)
{
    if (te::Object::op_Equality(button, nullptr))
        return;
    button->get_onClick()->AddListener(te::Events::NewEventCallback<>(
        SoundPlayer::get_Instance(), qorvax::ClassOf<SoundPlayer>()->GetMethod("PlayClick")));
    button->get_onClick()->AddListener(te::Events::NewEventCallback<>(target, target->GetClass()->GetMethod(methodName)));
}
} // namespace Game
