#include "Runtime/GI/GIKit/GILights.h"

#include <cmath>

#include "Kits/GIKit/Commands.h"
#include "Kits/GIKit/UpdateManager.h"
#include "Runtime/GI/GIKit/GIChangeHashes.h"
#include "Runtime/GI/GIKit/HLRTManager.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Settings/GISettings.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Lights that realtime GI takes (the realtime lightmapping mode).
constexpr int kRealtimeLightmappingMask = 4;
constexpr float kPi = 3.1415927f;
// The undimmed centre of a spot light's cone, as the tangent of its half angle.
constexpr double kInnerConeTangentScale = 0.71875;

void CopyVector(const Vector4f& v, float out[4])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
}

void CopyColour(const ColorRGBAf& c, float out[4])
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

Vector4f WorldPosition(const Light& light)
{
    const float* m = light.GetLightData().m_LocalToWorld.m_Data;
    return Vector4f(m[12], m[13], m[14], 1.0f);
}

gikit::LightHeader Header(int32_t kind)
{
    gikit::LightHeader header{};
    header.m_Kind = kind;
    return header;
}

gikit::LightFooter Footer(const Hash128& identifier, uint8_t reserved80)
{
    gikit::LightFooter footer{};
    footer.m_Id = ToGeoGuid(identifier);
    footer.m_Reserved80 = reserved80;
    footer.m_Enabled = 1;
    footer.m_Reserved84 = 0;
    footer.m_Reserved88 = 1;
    return footer;
}
} // namespace

GILightRecord MakeGILightRecord(const Light& light)
{
    GILightRecord record;
    record.hash = ComputeLightHash(light);
    record.instanceID = light.GetInstanceID();
    HashValue(record.instanceID, record.hash);
    return record;
}

int DiffLightSets(SortedHashVector<GILightRecord>& current, SortedHashVector<GILightRecord>& wanted,
                  GILightDifferences& out)
{
    if (current.GetHash() == wanted.GetHash()) return 0;
    const size_t before = out.additions.size() + out.removals.size();
    WalkSortedHashVectors(
        current, wanted, [&](const GILightRecord& gone) { out.removals.push_back(gone); },
        [&](const GILightRecord& added) { out.additions.push_back(added); });
    return int(out.additions.size() + out.removals.size() - before);
}

ColorRGBAf GetLightLinearColour(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    const float scale = data.m_Intensity * light.GetBounceIntensity();
    const ColorRGBAf& c = data.m_Color;
    return ColorRGBAf(GammaToLinearSpace(c.r * scale), GammaToLinearSpace(c.g * scale),
                      GammaToLinearSpace(c.b * scale), c.a * scale);
}

Vector4f GetLightForwardDirection(const Light& light)
{
    if (light.GetLightData().m_Type == kLightPoint) return Vector4f(0, 0, 0, 0);
    const GameObject* gameObject = light.GetGameObjectPtr();
    const Transform* transform =
        gameObject != nullptr ? dynamic_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf();
    const Vector3f forward = RotateVectorByQuat(rotation, Vector3f(0, 0, 1));
    return Vector4f(forward.x, forward.y, forward.z, 0.0f);
}

bool FillKitLight(const GILightRecord& record, const Light& light, const gikit::LightFalloffTable* falloff,
                  GIKitLight& out)
{
    const SharedLightData& data = light.GetLightData();
    const ColorRGBAf colour = GetLightLinearColour(light);
    const Vector4f direction = GetLightForwardDirection(light);
    const Vector4f position = WorldPosition(light);
    switch (data.m_Type)
    {
    case kLightDirectional:
    {
        gikit::DirectionalLight& kit = out.directional;
        kit.m_Header = Header(gikit::kDirectionalLightKind);
        CopyVector(direction, kit.m_Direction);
        CopyColour(colour, kit.m_Colour);
        kit.m_Reserved48 = -1;
        kit.m_Footer = Footer(record.hash, 1);
        out.kind = gikit::kDirectionalLightKind;
        return true;
    }
    case kLightPoint:
    {
        gikit::PointLight& kit = out.point;
        kit.m_Header = Header(gikit::kPointLightKind);
        CopyVector(position, kit.m_Position);
        CopyColour(colour, kit.m_Colour);
        kit.m_Reserved48 = 0;
        kit.m_Range = data.m_Range;
        kit.m_Falloff = falloff;
        kit.m_Footer = Footer(record.hash, 0);
        out.kind = gikit::kPointLightKind;
        return true;
    }
    case kLightSpot:
    {
        gikit::Spotlight& kit = out.spot;
        kit.m_Header = Header(gikit::kSpotlightKind);
        CopyVector(position, kit.m_Position);
        CopyVector(direction, kit.m_Direction);
        CopyColour(colour, kit.m_Colour);
        kit.m_Reserved64 = 0;
        kit.m_Range = data.m_Range;
        const float angle = data.m_SpotAngle;
        kit.m_OuterAngle = angle / 360.0f * 2.0f * kPi;
        const float halfAngle = angle * 0.5f / 360.0f * 2.0f * kPi;
        kit.m_InnerAngle = float(2.0 * std::atan(kInnerConeTangentScale * std::tan(double(halfAngle))));
        kit.m_Falloff = falloff;
        kit.m_Footer = Footer(record.hash, 0);
        out.kind = gikit::kSpotlightKind;
        return true;
    }
    default:
        return false;
    }
}

bool ConvertAndSendLight(const GILightRecord& record, const Light* light, gikit::MultithreadCpuUpdateManager* updates,
                         const gikit::LightFalloffTable* falloff)
{
    if (updates == nullptr || light == nullptr || light->GetBounceIntensity() == 0.0f) return false;
    GIKitLight kit;
    if (!FillKitLight(record, *light, falloff, kit)) return false;
    switch (kit.kind)
    {
    case gikit::kDirectionalLightKind:
        updates->IssueCommand<gikit::UpdateLightCommandGeneric<gikit::DirectionalLight>>(kit.directional);
        break;
    case gikit::kPointLightKind:
        updates->IssueCommand<gikit::UpdateLightCommandGeneric<gikit::PointLight>>(kit.point);
        break;
    default:
        updates->IssueCommand<gikit::UpdateLightCommandGeneric<gikit::Spotlight>>(kit.spot);
        break;
    }
    return true;
}

Light* FindLight(int32_t instanceID)
{
    Object* object = FindInstanceIDInMap(instanceID);
    return object != nullptr && object->GetClassID() == Light::kClassID ? static_cast<Light*>(object) : nullptr;
}

void GIKitRuntimeManager::UpdateLights()
{
    const int mask = GetGISettings().m_EnableRealtimeLightmaps ? kRealtimeLightmappingMask : 0;
    dynamic_array<Light*> lights(kMemTempAlloc);
    CollectGILights(lights, mask);
    SortedHashVector<GILightRecord> wanted(kMemTempAlloc);
    for (const Light* light : lights)
        wanted.Insert(MakeGILightRecord(*light));
    GILightDifferences differences;
    if (DiffLightSets(m_LightSet, wanted, differences) != 0) ApplyLightChanges(differences);
}

void GIKitRuntimeManager::ApplyLightChanges(const GILightDifferences& differences)
{
    for (const GILightRecord& gone : differences.removals)
    {
        if (m_UpdateManager != nullptr) m_UpdateManager->RemoveLight(ToGeoGuid(gone.hash));
        m_LightSet.Erase(gone.hash);
    }
    for (const GILightRecord& added : differences.additions)
    {
        m_LightSet.Insert(added);
        const Light* light = FindLight(added.instanceID);
        // Only point and spot lights carry the falloff table; it is made when one first needs it.
        const bool falls = light != nullptr && light->GetLightData().m_Type != kLightDirectional;
        ConvertAndSendLight(added, light, m_UpdateManager, falls ? GetLightFalloffTable() : nullptr);
    }
}
