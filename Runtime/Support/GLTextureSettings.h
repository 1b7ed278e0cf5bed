#pragma once
#include <cstdint>

class TextureParamsDevice;

// Sampler settings every texture carries, serialized in field order.
struct GLTextureSettings
{
    int32_t m_FilterMode = 1; // 0 point, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;      // 0 turns anisotropic filtering off for the texture
    float m_MipBias = 0.0f;
    int32_t m_WrapMode = 0; // 0 repeat, 1 clamp

    static const char* GetTypeString() { return "GLTextureSettings"; }

    void Reset();
    // Clamps filter and wrap modes into range; anisotropy and mip bias are left as they are.
    void CheckConsistency();
    // The anisotropy that reaches the device, within the process-wide limits.
    int32_t GetEffectiveAniso() const;

    // Applies the settings to a texture on the current device; without one, nothing happens.
    void Apply(int32_t textureID, int32_t dimension, bool hasMipMap, int32_t colorSpace,
               int32_t compareMode) const;
    void Apply(TextureParamsDevice& device, int32_t textureID, int32_t dimension, bool hasMipMap,
               int32_t colorSpace, int32_t compareMode) const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};

// Process-wide anisotropy limits, 1 and 16 at start. The texture code changes them when the
// anisotropic filtering mode changes.
extern int32_t gUserMinAniso;
extern int32_t gUserMaxAniso;

// Stores both limits; a minimum below 1 or a maximum above 16 is reported but still stored.
void SetGlobalAnisoLimits(int32_t minimum, int32_t maximum);
void GetGlobalAnisoLimits(int32_t& minimum, int32_t& maximum);
