#pragma once
// The managed face of the light component: its colour, moved by address through the internal calls.
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
class Light : public Behaviour
{
public:
    Color get_color();
    void set_color(Color value);

    QORVAX_CLASS(Light, Behaviour, "TovraEngine.dll", "TovraEngine", "Light")
    {
        c.Sealed();
        c.Property("color", &Light::get_color, &Light::set_color);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Light);
