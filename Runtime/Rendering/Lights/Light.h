#pragma once
#include <cstdint>
#include <type_traits>

#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Rendering/Lights/GlobalLightList.h"
#include "Runtime/Rendering/Lights/SharedLightData.h"

class PPtrRemapTransfer;

// The component that lights the scene. Nearly all of its settings live in a SharedLightData block
// that readers may hold past a change: every mutator first makes the block private.
class Light : public Behaviour, public ListElement
{
    DECLARE_OBJECT_CLASS(Light, Behaviour, 108, "Light")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit Light(MemoryLabel label);
    ~Light() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Readers that keep the block past the call take a reference (AddRef) and release it.
    const SharedLightData& GetLightData() const { return *m_Data; }
    SharedLightData* GetSharedLightData() const { return m_Data; }
    // The block made private to this light, for a mutation; RefreshLight afterwards.
    SharedLightData& GetWritableLightData()
    {
        UnshareLightData();
        return *m_Data;
    }

    void UnshareLightData();
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Data->m_Color; }
    void SetIntensity(float intensity);
    float GetIntensity() const { return m_Data->m_Intensity; }
    float GetBounceIntensity() const { return m_BounceIntensity; }
    void SetBounceIntensity(float intensity) { m_BounceIntensity = intensity; }
    void RefreshLight();
    void SyncHalo();
    void SyncFlare();
    void TransformChanged();

    int32_t GetHaloHandle() const { return m_HaloHandle; }
    int32_t GetFlareHandle() const { return m_FlareHandle; }

private:
    bool IsOnActiveGameObject() const;
    uint32_t LayerMask() const;

    SharedLightData* m_Data;
    float m_BounceIntensity;
    int32_t m_HaloHandle;
    int32_t m_FlareHandle;
};

template <class TransferFunction> void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    if constexpr (TransferFunction::IsReading()) UnshareLightData();
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        if (transfer.GetWriteBack()) UnshareLightData();
    }
    SharedLightData& d = *m_Data;
    transfer.Transfer(d.m_Type, "m_Type", 0x800);
    transfer.Transfer(d.m_Color, "m_Color", 0x800);
    transfer.Transfer(d.m_Intensity, "m_Intensity");
    transfer.Transfer(d.m_Range, "m_Range", 0x800);
    transfer.Transfer(d.m_SpotAngle, "m_SpotAngle", 0x800);
    transfer.Transfer(d.m_CookieSize, "m_CookieSize");
    transfer.Transfer(d.m_Shadows, "m_Shadows");
    transfer.Transfer(d.m_Cookie, "m_Cookie");
    transfer.Transfer(d.m_DrawHalo, "m_DrawHalo", 0x800);
    transfer.Transfer(d.m_ActuallyLightmapped, "m_ActuallyLightmapped", 0x800001);
    transfer.Align();
    transfer.Transfer(d.m_Flare, "m_Flare");
    transfer.Transfer(d.m_RenderMode, "m_RenderMode");
    transfer.Transfer(d.m_CullingMask, "m_CullingMask");
    transfer.Transfer(d.m_Lightmapping, "m_Lightmapping");
    transfer.Transfer(m_BounceIntensity, "m_BounceIntensity");

    if constexpr (TransferFunction::IsReading())
    {
        // Older data: the cookie size followed the spot angle, and intensities were half as large
        // and stored in gamma space.
        if (transfer.IsStoredVersionAtMost(2)) d.m_CookieSize = 2.0f * d.m_SpotAngle;
        if (transfer.IsStoredVersionAtMost(5))
        {
            float intensity = 2.0f * d.m_Intensity;
            if (GetActiveColorSpace() == 1) intensity = LinearToGammaSpace(intensity);
            d.m_Intensity = intensity;
        }
    }
}
