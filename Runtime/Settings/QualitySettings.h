#pragma once
#include <string>
#include <vector>

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/SettingsTransfer.h"

// One quality tier: the rendering trade-offs that readers take from the current level.
struct QualitySetting
{
    std::string name;
    int pixelLightCount = 0;
    int shadows = 0;
    int shadowResolution = 0;
    int shadowProjection = 1;
    int shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 2.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split = Vector3f(0.06666667f, 0.2f, 0.46666667f);
    int blendWeights = 1;
    int textureQuality = 1;
    int anisotropicTextures = 0;
    int antiAliasing = 0;
    int vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    float lodBias = 0.3f;
    int maximumLODLevel = 0;
    int particleRaycastBudget = 4;
    int asyncUploadTimeSlice = 2;
    int asyncUploadBufferSize = 4;

    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // Repairs every value outside its valid range.
    void CheckConsistency();
};

enum
{
    kQualityLevelCount = 6
};

// The six default levels, lowest first ("Fastest" ... "Fantastic").
void GetDefaultQualityLevels(std::vector<QualitySetting>& levels);

class QualitySettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager, 47, "QualitySettings")

    explicit QualitySettings(MemoryLabel label) : GlobalGameManager(label) {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int mode) override;
    DECLARE_OBJECT_SERIALIZE()

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Pushes the current level's texture and level-of-detail settings into their subsystems.
    void ApplySettings();

    const QualitySetting& GetCurrent() const { return m_QualitySettings[size_t(m_CurrentQuality)]; }
    int GetCurrentIndex() const { return m_CurrentQuality; }
    const std::vector<QualitySetting>& GetLevels() const { return m_QualitySettings; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }

    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    void SetShadowDistance(float distance);

    static void InitializeClass();
    static void CleanupClass();

private:
    template <class TransferFunction> void TransferFormerFields(TransferFunction& transfer);

    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel = 0;
    int m_CurrentQuality = 0;
};

// The manager in its global slot, or null.
QualitySettings* GetQualitySettings();

template <class TransferFunction> void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.TransferString(name, "name", 0x800);
    transfer.Align();
    transfer.Transfer(pixelLightCount, "pixelLightCount", 0x800);
    transfer.Transfer(shadows, "shadows", 0x800);
    transfer.Transfer(shadowResolution, "shadowResolution", 0x800);
    transfer.Transfer(shadowProjection, "shadowProjection", 0x800);
    transfer.Transfer(shadowCascades, "shadowCascades", 0x800);
    transfer.Transfer(shadowDistance, "shadowDistance", 0x800);
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset", 0x800);
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split", 0x800);
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split", 0x800);
    transfer.Transfer(blendWeights, "blendWeights", 0x800);
    transfer.Transfer(textureQuality, "textureQuality", 0x800);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", 0x800);
    transfer.Transfer(antiAliasing, "antiAliasing", 0x800);
    transfer.Transfer(softParticles, "softParticles", 0x800);
    transfer.Transfer(softVegetation, "softVegetation", 0x801);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes", 0x800);
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", 0x800);
    if constexpr (kReadsStoredLayout<TransferFunction>)
    {
        // Level layout 1 had a vertical-sync switch in place of the count.
        if (transfer.IsStoredVersionAtMost(1) && HasStoredField(transfer, "syncToVBL"))
        {
            bool syncToVBL = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            vSyncCount = syncToVBL ? 1 : 0;
        }
    }
    transfer.Transfer(vSyncCount, "vSyncCount", 0x800);
    transfer.Transfer(lodBias, "lodBias", 0x800);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", 0x800);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", 0x800);
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice", 0x800);
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize", 0x800);
}

template <class TransferFunction> void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", 0x800);
    if constexpr (kReadsStoredLayout<TransferFunction>)
    {
        if (transfer.IsStoredVersionAtMost(4))
        {
            TransferFormerFields(transfer);
            transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
            return;
        }
    }
    transfer.TransferArray(m_QualitySettings, "m_QualitySettings", 0x800);
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

template <class TransferFunction> void QualitySettings::TransferFormerFields(TransferFunction& transfer)
{
    static const char* const kLevelNames[kQualityLevelCount] = {"Fastest", "Fast",      "Simple",
                                                                "Good",    "Beautiful", "Fantastic"};
    if (transfer.IsStoredVersionAtMost(3))
    {
        // The levels were six fields of their own.
        GetDefaultQualityLevels(m_QualitySettings);
        for (int level = 0; level < kQualityLevelCount; ++level)
            transfer.Transfer(m_QualitySettings[size_t(level)], kLevelNames[level]);
        if (transfer.IsStoredVersionAtMost(2))
            for (QualitySetting& level : m_QualitySettings)
                level.shadowProjection = 0;
    }
    else
    {
        transfer.TransferArray(m_QualitySettings, "m_QualitySettings");
    }

    int defaultStandaloneQuality = 0, defaultWebPlayerQuality = 0, editorQuality = 0;
    int defaultMobileQuality = 2;
    transfer.Transfer(defaultStandaloneQuality, "m_DefaultStandaloneQuality");
    transfer.Transfer(defaultWebPlayerQuality, "m_DefaultWebPlayerQuality");
    transfer.Transfer(defaultMobileQuality, "m_DefaultMobileQuality");
    transfer.Transfer(editorQuality, "m_EditorQuality");
    m_CurrentQuality = defaultMobileQuality;
    if (m_QualitySettings.size() == kQualityLevelCount)
        for (int level = 0; level < kQualityLevelCount; ++level)
            m_QualitySettings[size_t(level)].name = kLevelNames[level];
}
