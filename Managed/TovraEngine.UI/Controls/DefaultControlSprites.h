#pragma once
// The sprites a caller hands the control factory, one per look the built controls need.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Sprite.h"

namespace TovraEngine::UI
{
struct DefaultControlSprites
{
    Sprite* standard;
    Sprite* background;
    Sprite* inputField;
    Sprite* knob;
    Sprite* checkmark;
    Sprite* dropdown;
    Sprite* mask;

    QORVAX_STRUCT(DefaultControlSprites, "TovraEngine.UI.dll", "TovraEngine.UI", "DefaultControlSprites")
    {
        using Self = DefaultControlSprites;
        c.Field("standard", &Self::standard);
        c.Field("background", &Self::background);
        c.Field("inputField", &Self::inputField);
        c.Field("knob", &Self::knob);
        c.Field("checkmark", &Self::checkmark);
        c.Field("dropdown", &Self::dropdown);
        c.Field("mask", &Self::mask);
    }
};
} // namespace TovraEngine::UI
