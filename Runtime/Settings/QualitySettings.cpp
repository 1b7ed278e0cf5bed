#include "Runtime/Settings/QualitySettings.h"

#include <algorithm>

#include "Runtime/Core/DynamicCastExactFirst.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Core/PreferenceFlags.h"
#include "Runtime/Settings/QualityTargetsInterface.h"

namespace
{
const char* const kQualityPreferenceKey = "TovraGraphicsQuality";
const int kGoodLevel = 3;

int Clamp(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

// Only counts of 1, 2 and 4 exist; 3 falls back to 2.
int ClampOneTwoOrFour(int value)
{
    value = Clamp(value, 1, 4);
    return value == 3 ? 2 : value;
}

int ClampSampleCount(int value)
{
    if (value >= 8) return 8;
    if (value >= 4) return 4;
    if (value >= 2) return 2;
    return 0;
}
} // namespace

void GetDefaultQualityLevels(std::vector<QualitySetting>& levels)
{
    struct Row
    {
        const char* name;
        int pixelLights, shadows, shadowResolution, cascades;
        float shadowDistance;
        int blendWeights, textureQuality, anisotropic, antiAliasing, vSync;
        bool softParticles, softVegetationAndProbes;
        float lodBias;
        int raycastBudget;
    };
    static const Row kRows[kQualityLevelCount] = {
        {"Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, 0, false, false, 0.3f, 4},
        {"Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, 0.4f, 16},
        {"Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 0, false, false, 0.7f, 64},
        {"Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, 1.0f, 256},
        {"Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, 1.5f, 1024},
        {"Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, 2.0f, 4096},
    };
    levels.assign(kQualityLevelCount, QualitySetting());
    for (int i = 0; i < kQualityLevelCount; ++i)
    {
        const Row& row = kRows[i];
        QualitySetting& level = levels[size_t(i)];
        level.name = row.name;
        level.pixelLightCount = row.pixelLights;
        level.shadows = row.shadows;
        level.shadowResolution = row.shadowResolution;
        level.shadowCascades = row.cascades;
        level.shadowDistance = row.shadowDistance;
        level.blendWeights = row.blendWeights;
        level.textureQuality = row.textureQuality;
        level.anisotropicTextures = row.anisotropic;
        level.antiAliasing = row.antiAliasing;
        level.vSyncCount = row.vSync;
        level.softParticles = row.softParticles;
        level.softVegetation = row.softVegetationAndProbes;
        level.realtimeReflectionProbes = row.softVegetationAndProbes;
        level.billboardsFaceCameraPosition = row.softVegetationAndProbes;
        level.lodBias = row.lodBias;
        level.particleRaycastBudget = row.raycastBudget;
    }
}

void QualitySetting::CheckConsistency()
{
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = Clamp(shadows, 0, 2);
    shadowResolution = Clamp(shadowResolution, 0, 3);
    shadowProjection = Clamp(shadowProjection, 0, 1);
    shadowCascades = ClampOneTwoOrFour(shadowCascades);
    antiAliasing = ClampSampleCount(antiAliasing);
    shadowDistance = std::max(shadowDistance, 0.0f);
    shadowNearPlaneOffset = std::max(shadowNearPlaneOffset, 0.0f);
    blendWeights = ClampOneTwoOrFour(blendWeights);
    textureQuality = Clamp(textureQuality, 0, 10);
    anisotropicTextures = Clamp(anisotropicTextures, 0, 2);
    vSyncCount = Clamp(vSyncCount, 0, 2);
    // Written so that a NaN bias becomes 0 as well.
    lodBias = lodBias > 0.0f ? lodBias : 0.0f;
    maximumLODLevel = Clamp(maximumLODLevel, 0, 7);
}

void QualitySettings::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(QualitySettings, GlobalGameManager, &ProduceHelper<QualitySettings>, false);
}

void QualitySettings::InitializeClass() {}

void QualitySettings::CleanupClass() {}

IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

void QualitySettings::Reset()
{
    Super::Reset();
    GetDefaultQualityLevels(m_QualitySettings);
    m_CurrentQuality = kQualityLevelCount - 1;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_QualitySettings.empty())
    {
        std::vector<QualitySetting> defaults;
        GetDefaultQualityLevels(defaults);
        m_QualitySettings.push_back(defaults[kGoodLevel]);
    }
    for (QualitySetting& level : m_QualitySettings)
        level.CheckConsistency();
    m_CurrentQuality = Clamp(m_CurrentQuality, 0, int(m_QualitySettings.size()) - 1);
}

void QualitySettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // An empty list cannot hold a current level; the consistency check normally refilled it.
    if (m_QualitySettings.empty()) CheckConsistency();
    const int stored = GetPreferenceInt(kQualityPreferenceKey, m_CurrentQuality);
    m_CurrentQuality = Clamp(stored, 0, int(m_QualitySettings.size()) - 1);
    ApplySettings();
}

void QualitySettings::ApplySettings()
{
    if (m_QualitySettings.empty()) return;
    const QualitySetting& level = GetCurrent();
    if (TextureSettingsInterface* textures = GetTextureSettingsInterface())
    {
        textures->SetAnisotropicMode(level.anisotropicTextures);
        textures->SetMasterTextureLimit(level.textureQuality, true);
    }
    if (LODManagerInterface* lod = GetLODManager())
    {
        lod->SetLODBias(level.lodBias);
        int maximumLevel = level.maximumLODLevel;
        if (IsApplicationPlaying()) maximumLevel = std::max(maximumLevel, m_StrippedMaximumLODLevel);
        lod->SetMaximumLODLevel(maximumLevel);
    }
}

void QualitySettings::SetShadowDistance(float distance)
{
    if (m_QualitySettings.empty()) return;
    m_QualitySettings[size_t(m_CurrentQuality)].shadowDistance = std::max(distance, 0.0f);
}

QualitySettings* GetQualitySettings()
{
    return DynamicCastExactFirst<QualitySettings>(GetGlobalManagerSlot(kQualitySettings));
}
