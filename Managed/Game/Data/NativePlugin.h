#pragma once
// The native-services plug-in as the game's scripts reach it: its completions and answers go to
// the objects they name through the native-to-script queue, so they arrive in a later frame.
#include "Kits/NativeServices/NativeServices.h"

namespace Game
{
nativeservices::NativeServices& NativePlugin();
} // namespace Game
