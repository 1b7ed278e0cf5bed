#include "Managed/TovraEngine/Light.h"

namespace TovraEngine
{
Color Light::get_color()
{
    static qorvax::InternalCall<void(Light*, Color*)> s_Call(
        "TovraEngine.Light::INTERNAL_get_color(TovraEngine.Color&)");
    Color color{};
    s_Call(this, &color);
    return color;
}

void Light::set_color(Color value)
{
    static qorvax::InternalCall<void(Light*, Color*)> s_Call(
        "TovraEngine.Light::INTERNAL_set_color(TovraEngine.Color&)");
    s_Call(this, &value);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Light);
