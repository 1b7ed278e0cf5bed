#pragma once
// The screens' buttons: the click sound first, then the target's method; a missing button is
// passed over.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"

namespace Game
{
void BindWithClick(TovraEngine::UI::Button* button, qorvax::Object* target, const char* methodName);
} // namespace Game
