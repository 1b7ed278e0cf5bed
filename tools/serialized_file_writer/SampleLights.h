#pragma once
// Light objects in the stored layouts of class versions 2, 5 and 6, for fixtures of the light's
// version conversions: version 2 has no cookie size, version 5 names the bounce intensity
// "m_IndirectIntensity", version 6 is the current layout.
#include <cstdint>

#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Serialize/PersistentReference.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

namespace sample_lights
{
struct StoredReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Object>"; }
};
struct GameObjectReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<GameObject>"; }
};
struct TextureReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Texture>"; }
};
struct FlareReference : PPtrBase
{
    static const char* GetTypeString() { return "PPtr<Flare>"; }
};

struct StoredShadowSettings
{
    int32_t type = 1, resolution = 2;
    float strength = 0.75f, bias = 0.1f, normalBias = 0.5f, nearPlane = 0.3f;
    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(type, "m_Type", 0x800);
        transfer.Transfer(resolution, "m_Resolution");
        transfer.Transfer(strength, "m_Strength");
        transfer.Transfer(bias, "m_Bias");
        transfer.Transfer(normalBias, "m_NormalBias");
        transfer.Transfer(nearPlane, "m_NearPlane");
    }
};

struct StoredLight
{
    int version = 6;
    GameObjectReference gameObject;
    uint8_t enabled = 1;
    int32_t type = 0;
    ColorRGBAf color = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
    float intensity = 0.5f, range = 12.0f, spotAngle = 40.0f, cookieSize = 7.0f;
    StoredShadowSettings shadows;
    TextureReference cookie;
    bool drawHalo = false, actuallyLightmapped = false;
    FlareReference flare;
    int32_t renderMode = 1;
    BitField cullingMask = BitField(0xF0u);
    int32_t lightmapping = 1;
    float bounceIntensity = 1.5f;

    static const char* GetTypeString() { return "Light"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(enabled, "m_Enabled", 0x101);
        transfer.Align();
        transfer.Transfer(type, "m_Type", 0x800);
        transfer.Transfer(color, "m_Color", 0x800);
        transfer.Transfer(intensity, "m_Intensity");
        transfer.Transfer(range, "m_Range", 0x800);
        transfer.Transfer(spotAngle, "m_SpotAngle", 0x800);
        if (version > 2) transfer.Transfer(cookieSize, "m_CookieSize");
        transfer.Transfer(shadows, "m_Shadows");
        transfer.Transfer(cookie, "m_Cookie");
        transfer.Transfer(drawHalo, "m_DrawHalo", 0x800);
        transfer.Transfer(actuallyLightmapped, "m_ActuallyLightmapped", 0x800001);
        transfer.Align();
        transfer.Transfer(flare, "m_Flare");
        transfer.Transfer(renderMode, "m_RenderMode");
        transfer.Transfer(cullingMask, "m_CullingMask");
        transfer.Transfer(lightmapping, "m_Lightmapping");
        transfer.Transfer(bounceIntensity, version == 5 ? "m_IndirectIntensity" : "m_BounceIntensity");
    }
};


// One light in the layout of its version (2, 5 or 6). A file keeps one layout per class, so each
// version goes into a file of its own.
inline void AddSampleLight(SerializedFileWriter& writer, SInt64 pathID, StoredLight& light)
{
    writer.AddObjectFromTransfer(pathID, kLightClassID, light, "Light");
}
} // namespace sample_lights
