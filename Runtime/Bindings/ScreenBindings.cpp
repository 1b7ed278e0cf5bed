// Internal calls of TovraEngine.Screen: the screen manager's size and density.
#include "Runtime/Textures/ScreenManager.h"

// internal call: TovraEngine.Screen::get_width
int Screen_Get_Custom_PropWidth()
{
    return GetScreenManager().GetWidth();
}

// internal call: TovraEngine.Screen::get_height
int Screen_Get_Custom_PropHeight()
{
    return GetScreenManager().GetHeight();
}

// internal call: TovraEngine.Screen::get_dpi
float Screen_Get_Custom_PropDpi()
{
    return GetScreenManager().GetDPI();
}
