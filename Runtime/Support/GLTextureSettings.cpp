#include "Runtime/Support/GLTextureSettings.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/Support/TextureParamsDevice.h"

int32_t gUserMinAniso = 1;
int32_t gUserMaxAniso = 16;

void GLTextureSettings::Reset()
{
    m_FilterMode = 1;
    m_Aniso = 1;
    m_MipBias = 0.0f;
    m_WrapMode = 0;
}

void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, 0, 2);
    m_WrapMode = std::clamp(m_WrapMode, 0, 1);
}

int32_t GLTextureSettings::GetEffectiveAniso() const
{
    if (m_FilterMode == 0 || m_Aniso == 0) return 1;
    // The minimum is tested first: with limits crossed, a low level still gets the minimum.
    if (m_Aniso < gUserMinAniso) return gUserMinAniso;
    return std::min(m_Aniso, gUserMaxAniso);
}

void GLTextureSettings::Apply(int32_t textureID, int32_t dimension, bool hasMipMap, int32_t colorSpace,
                              int32_t compareMode) const
{
    if (TextureParamsDevice* device = GetTextureParamsDevice())
        Apply(*device, textureID, dimension, hasMipMap, colorSpace, compareMode);
}

void GLTextureSettings::Apply(TextureParamsDevice& device, int32_t textureID, int32_t dimension,
                              bool hasMipMap, int32_t colorSpace, int32_t compareMode) const
{
    device.SetTextureParams(textureID, dimension, m_FilterMode, m_WrapMode, GetEffectiveAniso(), m_MipBias,
                            hasMipMap, colorSpace, compareMode);
}

void SetGlobalAnisoLimits(int32_t minimum, int32_t maximum)
{
    gUserMinAniso = minimum;
    gUserMaxAniso = maximum;
    if (minimum <= 0) ErrorString("gUserMinAniso < 1");
    if (maximum > 16) ErrorString("gUserMaxAniso > 16");
}

void GetGlobalAnisoLimits(int32_t& minimum, int32_t& maximum)
{
    minimum = gUserMinAniso;
    maximum = gUserMaxAniso;
}
