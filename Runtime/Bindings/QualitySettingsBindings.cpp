// Internal calls of TovraEngine.QualitySettings.
#include <algorithm>

#include "Runtime/Math/ActiveColorSpace.h"

// internal call: TovraEngine.QualitySettings::get_activeColorSpace
int QualitySettings_Get_Custom_PropActiveColorSpace()
{
    // Gamma until player settings exist to ask for linear.
    return std::max(GetActiveColorSpace(), 0);
}
