#include "Managed/TovraEngine/QualitySettings.h"

namespace TovraEngine
{
ColorSpace QualitySettings::get_activeColorSpace()
{
    static qorvax::InternalCall<ColorSpace()> s_Call("TovraEngine.QualitySettings::get_activeColorSpace()");
    return s_Call();
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::QualitySettings);
