#pragma once
// The screen's size in pixels and its density, from the engine's screen manager.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
class Screen : public qorvax::Object
{
public:
    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();

    QORVAX_CLASS(Screen, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Screen")
    {
        c.Sealed();
        c.Property("width", &Screen::get_width);
        c.Property("height", &Screen::get_height);
        c.Property("dpi", &Screen::get_dpi);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Screen);
