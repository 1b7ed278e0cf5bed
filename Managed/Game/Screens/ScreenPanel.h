#pragma once
// The canvas-screen base of the presentation side: a screen with one mode switch, which does
// nothing unless a screen gives it a meaning.
#include "Managed/Game/Screens/UIScreen.h"

namespace Game
{
class ScreenPanel : public UIScreen
{
public:
    virtual void SwitchMode() {}

    QORVAX_CLASS(ScreenPanel, UIScreen, "Game.dll", "Game", "ScreenPanel")
    {
        c.VirtualMethod("SwitchMode", &ScreenPanel::SwitchMode);
    }
};
} // namespace Game
