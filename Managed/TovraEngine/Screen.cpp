#include "Managed/TovraEngine/Screen.h"

namespace TovraEngine
{
int32_t Screen::get_width()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.Screen::get_width()");
    return s_Call();
}

int32_t Screen::get_height()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.Screen::get_height()");
    return s_Call();
}

float Screen::get_dpi()
{
    static qorvax::InternalCall<float()> s_Call("TovraEngine.Screen::get_dpi()");
    return s_Call();
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Screen);
