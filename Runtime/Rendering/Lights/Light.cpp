#include "Runtime/Rendering/Lights/Light.h"

#include <algorithm>

#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Rendering/Lights/LightFlareServices.h"
#include "Runtime/Rendering/Lights/LightPropertyBinding.h"
#include "Runtime/Rendering/Lights/LightSetup.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Serialize/FieldRenameRegistry.h"
#include "Runtime/Rendering/Effects/HaloManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Layers 1 and 2 never hide a light's flare.
const uint32_t kFlareIgnoreLayers = 6;

void OnTransformChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Light*>(receiver)->TransformChanged();
}

const Transform* TransformOf(const Light& light)
{
    GameObject* gameObject = light.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
}
} // namespace

LightFlareServices& GetLightFlareServices()
{
    static LightFlareServices services;
    return services;
}

IMPLEMENT_OBJECT_SERIALIZE(Light)

void Light::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Light, Behaviour, &ProduceHelper<Light>, false);
}

void Light::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    RegisterFieldRename("Light", "m_IndirectIntensity", "m_BounceIntensity");
    InitializeLightSetupPropertyIDs();
    InitializeLightPropertyBinding();
}

void Light::CleanupClass()
{
    CleanupLightPropertyBinding();
}

Light::Light(MemoryLabel label)
    : Behaviour(label), m_Data(SharedLightData::Create(kMemVertexData)), m_BounceIntensity(1.0f),
      m_HaloHandle(0), m_FlareHandle(-1)
{
}

Light::~Light()
{
    // Lights destroyed without their clean-up (loose objects) still give their block back.
    if (m_Data != nullptr) m_Data->Release();
}

void Light::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    if (m_Data != nullptr)
    {
        m_Data->Release();
        m_Data = nullptr;
    }
}

void Light::UnshareLightData()
{
    if (m_Data->GetRefCount() == 1) return;
    SharedLightData* copy = SharedLightData::CreateCopy(GetAllocationLabel(), *m_Data);
    m_Data->Release();
    m_Data = copy;
}

void Light::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    UnshareLightData();
    m_Data->m_OwnerID = GetInstanceID();
    if ((mode & 1) == 0 && GetEnabled() && IsOnActiveGameObject())
    {
        if (const Transform* transform = TransformOf(*this)) m_Data->SetTransform(*transform);
    }
    RefreshLight();
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    UnshareLightData();
    m_Data->CheckConsistency();
}

void Light::Reset()
{
    Super::Reset();
    UnshareLightData();
    m_Data->Reset();
    m_BounceIntensity = 1.0f;
}

void Light::AddToManager()
{
    UnshareLightData();
    if (const Transform* transform = TransformOf(*this)) m_Data->SetTransform(*transform);
    if (GlobalLightList* lights = GetGlobalLightListPtr()) lights->Add(*this);
    RefreshLight();
}

void Light::RemoveFromManager()
{
    GlobalLightList::Remove(*this);
    if (m_HaloHandle != 0)
    {
        if (HaloManager* halos = GetHaloManager()) halos->RemoveHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        if (LightFlareServices& flares = GetLightFlareServices(); flares.deleteFlare != nullptr)
            flares.deleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void Light::SetColor(const ColorRGBAf& color)
{
    UnshareLightData();
    m_Data->m_Color = color;
    RefreshLight();
}

void Light::SetIntensity(float intensity)
{
    UnshareLightData();
    m_Data->m_Intensity = std::clamp(intensity, 0.0f, 8.0f);
    RefreshLight();
}

void Light::RefreshLight()
{
    UnshareLightData();
    m_Data->ComputeDerivedValues();
    SyncHalo();
    SyncFlare();
}

void Light::TransformChanged()
{
    if (!IsActiveAndEnabled()) return;
    UnshareLightData();
    if (const Transform* transform = TransformOf(*this)) m_Data->SetTransform(*transform);
    RefreshLight();
}

bool Light::IsOnActiveGameObject() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

uint32_t Light::LayerMask() const
{
    const uint32_t layer = GetGameObjectPtr()->GetLayer();
    return layer < 32 ? 1u << layer : 0u;
}

void Light::SyncHalo()
{
    HaloManager* halos = GetHaloManager();
    const bool wanted = m_Data->m_DrawHalo && IsOnActiveGameObject() && GetEnabled();
    if (!wanted)
    {
        if (m_HaloHandle != 0)
        {
            if (halos != nullptr) halos->RemoveHalo(m_HaloHandle);
            m_HaloHandle = 0;
        }
        return;
    }
    if (halos == nullptr) return;
    const RenderSettings* settings = GetRenderSettings();
    const float strength =
        settings != nullptr ? settings->GetHaloStrength() : RenderSettings::kDefaultHaloStrength;
    if (m_HaloHandle == 0)
    {
        m_HaloHandle = halos->AddHalo();
        if (m_HaloHandle == 0) return;
    }
    const float scale = m_Data->m_Intensity * LinearToGammaSpace(strength);
    const ColorRGBAf& c = m_Data->m_Color;
    const ColorRGBA32 color(ColorRGBAf(c.r * scale, c.g * scale, c.b * scale, c.a * scale));
    halos->UpdateHalo(m_HaloHandle, m_Data->m_LocalToWorld.GetPosition(), color, strength * m_Data->m_Range,
                      LayerMask());
}

void Light::SyncFlare()
{
    const LightFlareServices& flares = GetLightFlareServices();
    const int32_t flareID = m_Data->m_Flare.GetInstanceID();
    const bool resolves = flares.isFlare != nullptr && flareID != 0 && flares.isFlare(flareID);
    if (!(resolves && IsOnActiveGameObject() && GetEnabled()))
    {
        if (m_FlareHandle != -1)
        {
            if (flares.deleteFlare != nullptr) flares.deleteFlare(m_FlareHandle);
            m_FlareHandle = -1;
        }
        return;
    }
    const bool directional = m_Data->m_Type == kLightDirectional;
    const Vector3f where =
        directional ? m_Data->m_LocalToWorld.GetAxisZ() : m_Data->m_LocalToWorld.GetPosition();
    if (m_FlareHandle == -1) m_FlareHandle = flares.addFlare();
    const RenderSettings* settings = GetRenderSettings();
    const float strength =
        settings != nullptr ? settings->GetFlareStrength() : RenderSettings::kDefaultFlareStrength;
    const float fadeSpeed =
        settings != nullptr ? settings->GetFlareFadeSpeed() : RenderSettings::kDefaultFlareFadeSpeed;
    const ColorRGBAf& c = m_Data->m_Color;
    const float i = m_Data->m_Intensity;
    flares.updateFlare(m_FlareHandle, flareID, where, directional, strength,
                       ColorRGBAf(c.r * i, c.g * i, c.b * i, c.a * i), fadeSpeed, LayerMask(),
                       kFlareIgnoreLayers);
}

SLOT_CENSUS_TABLE(LightFlareServices, SLOT_CENSUS_ENTRY(LightFlareServices, isFlare),
                  SLOT_CENSUS_ENTRY(LightFlareServices, addFlare),
                  SLOT_CENSUS_ENTRY(LightFlareServices, updateFlare),
                  SLOT_CENSUS_ENTRY(LightFlareServices, deleteFlare));
