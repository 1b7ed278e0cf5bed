#pragma once
// The quality settings as scripts see them: the colour space the frame renders in.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
enum class ColorSpace : int32_t
{
    Uninitialized = -1,
    Gamma = 0,
    Linear = 1,
};
QORVAX_ENUM(ColorSpace, "TovraEngine.dll", "TovraEngine", "ColorSpace")
{
    c.Value("Uninitialized", ColorSpace::Uninitialized);
    c.Value("Gamma", ColorSpace::Gamma);
    c.Value("Linear", ColorSpace::Linear);
}

class QualitySettings : public qorvax::Object
{
public:
    static ColorSpace get_activeColorSpace();

    QORVAX_CLASS(QualitySettings, qorvax::Object, "TovraEngine.dll", "TovraEngine", "QualitySettings")
    {
        c.Sealed();
        c.Property("activeColorSpace", &QualitySettings::get_activeColorSpace);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::QualitySettings);
