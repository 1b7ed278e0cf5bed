#include "Runtime/GI/GIKit/GIChangeHashes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/GI/GIKit/SortedHashVector.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Lights/GlobalLightList.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr int32_t kNonFiniteSentinel = std::numeric_limits<int32_t>::min();
constexpr uint32_t kEnvironmentHashConstant = 0xc02c18a;
constexpr int kLightTypeDirectional = 1;
constexpr int kLightTypeArea = 3;
constexpr int kAreaLightMode = 2;
constexpr int kAmbientModeSkybox = 0;
constexpr int kAmbientModeGradient = 1;

void AppendFloat(float value, Hash128& hash)
{
    if (std::isnan(value)) value = std::numeric_limits<float>::quiet_NaN();
    HashValue(value, hash);
}

void AppendColor(const ColorRGBAf& colour, Hash128& hash)
{
    for (float channel : {colour.r, colour.g, colour.b, colour.a})
        AppendFloat(channel, hash);
}

void AppendInt(int32_t value, Hash128& hash)
{
    HashValue(value, hash);
}

void AppendHash(const Hash128& piece, Hash128& hash)
{
    SpookyHashAppend(piece.hashData.bytes, sizeof(piece.hashData.bytes), hash);
}

// The colour times the intensity, its red, green and blue made linear.
ColorRGBAf ConvertedColor(const ColorRGBAf& colour, float intensity)
{
    return ColorRGBAf(GammaToLinearSpace(colour.r * intensity), GammaToLinearSpace(colour.g * intensity),
                      GammaToLinearSpace(colour.b * intensity), colour.a * intensity);
}

int32_t LinearFlag()
{
    return GetActiveColorSpace() == 1 ? 1 : 0;
}

Hash128 SkyboxHash(const RenderSettings& settings, const Material& skybox, float intensity)
{
    Vector3f direction(0, 0, -1);
    if (const Light* sun = settings.GetSun())
        if (const Transform* transform = dynamic_cast<const Transform*>(sun->GetGameObject().QueryTransform()))
            direction = transform->TransformDirection(direction);
    Hash128 hash = ComputeMaterialHash(&skybox);
    const float d[3] = {direction.x, direction.y, direction.z};
    AppendHash(HashQuantisedVector3(d), hash);
    AppendInt(LinearFlag(), hash);
    AppendFloat(intensity, hash);
    return hash;
}

// A property's entry, started with its name.
Hash128& StartEntry(int32_t property, std::vector<Hash128>& entries)
{
    const char* name = ShaderPropertyID::GetName(ShaderPropertyID{property});
    entries.emplace_back();
    SpookyHashAppend(name, std::strlen(name), entries.back());
    return entries.back();
}
} // namespace

int32_t QuantiseGIValue(float value)
{
    if (!std::isfinite(value)) return kNonFiniteSentinel;
    const float scaled = value * 1000.0f + 0.5f;
    // Beyond 32 bits the value saturates (converting it would be undefined); the sentinel stays unique.
    if (scaled >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (scaled <= -2147483648.0f) return kNonFiniteSentinel + 1;
    return int32_t(scaled);
}

Hash128 HashQuantisedVector3(const float values[3])
{
    Hash128 hash;
    for (int i = 0; i < 3; ++i)
        AppendInt(QuantiseGIValue(values[i]), hash);
    return hash;
}

Hash128 HashQuantisedMatrix(const float values[16])
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        AppendInt(QuantiseGIValue(values[i]), hash);
    return hash;
}

int CollectGILights(dynamic_array<Light*>& out, int lightmappingMask)
{
    const GlobalLightList* lights = GetGlobalLightListPtr();
    if (lights == nullptr) return 0;
    const size_t before = out.size();
    for (Light& light : *lights)
    {
        if (light.IsPersistent() || !light.GetEnabled()) continue;
        GameObject* gameObject = light.GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActiveInHierarchy()) continue;
        const SharedLightData& data = light.GetLightData();
        const int mode = data.m_Type == kLightTypeArea ? kAreaLightMode : data.m_Lightmapping;
        if ((mode & lightmappingMask) == mode) out.push_back(&light);
    }
    return int(out.size() - before);
}

Hash128 ComputeLightHash(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    Hash128 hash;
    AppendInt(data.m_Type, hash);
    float matrix[16];
    std::memcpy(matrix, data.m_LocalToWorld.m_Data, sizeof(matrix));
    // Where a directional light stands does not change its light.
    if (data.m_Type == kLightTypeDirectional)
    {
        matrix[12] = matrix[13] = matrix[14] = 0.0f;
        matrix[15] = 1.0f;
    }
    AppendHash(HashQuantisedMatrix(matrix), hash);
    AppendFloat(data.m_Range, hash);
    AppendFloat(data.m_SpotAngle, hash);
    AppendColor(data.m_Color, hash);
    AppendFloat(data.m_Intensity, hash);
    AppendFloat(light.GetBounceIntensity(), hash);
    AppendInt(data.m_Shadows.m_Type, hash);
    const uint8_t zeros[8] = {};
    SpookyHashAppend(zeros, 4, hash);
    SpookyHashAppend(zeros, 4, hash);
    SpookyHashAppend(zeros, 8, hash);
    return hash;
}

Hash128 ComputeEnvironmentHash()
{
    const RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr) return Hash128();
    const float intensity = settings->m_AmbientIntensity;
    if (intensity <= 0.0f) return Hash128();

    Hash128 hash;
    const Material* skybox = PPtr<Material>(settings->m_SkyboxMaterial.GetInstanceID()).Resolve();
    if (settings->m_AmbientMode == kAmbientModeSkybox && skybox != nullptr)
        hash = SkyboxHash(*settings, *skybox, intensity);
    else
    {
        const ColorRGBAf sky = ConvertedColor(settings->m_AmbientSkyColor, intensity);
        if (settings->m_AmbientMode == kAmbientModeGradient)
        {
            AppendColor(sky, hash);
            AppendColor(ConvertedColor(settings->m_AmbientEquatorColor, intensity), hash);
            AppendColor(ConvertedColor(settings->m_AmbientGroundColor, intensity), hash);
            AppendInt(LinearFlag(), hash);
        }
        else if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
        {
            AppendColor(sky, hash);
            AppendInt(LinearFlag(), hash);
        }
        AppendFloat(intensity, hash);
    }
    HashValue(kEnvironmentHashConstant, hash);
    return hash;
}

Hash128 ComputeMaterialHash(const Material* material)
{
    if (material == nullptr) return Hash128();
    const TovraPropertySheet& properties = material->GetSavedProperties();
    std::vector<Hash128> entries;
    entries.reserve(properties.m_TexEnvs.size() + properties.m_Floats.size() + properties.m_Colors.size());
    for (const auto& property : properties.m_TexEnvs)
    {
        Hash128& entry = StartEntry(property.first, entries);
        const TovraTexEnv& texture = property.second;
        for (float value : {texture.m_Scale.x, texture.m_Scale.y, texture.m_Offset.x, texture.m_Offset.y})
            AppendFloat(value, entry);
    }
    for (const auto& property : properties.m_Floats)
        AppendFloat(property.second, StartEntry(property.first, entries));
    for (const auto& property : properties.m_Colors)
        AppendColor(property.second, StartEntry(property.first, entries));
    std::sort(entries.begin(), entries.end(), GIHashLess);
    Hash128 hash;
    SpookyHashAppend(entries.data(), entries.size() * sizeof(Hash128), hash);
    AppendInt(int32_t(material->GetLightmapFlags()), hash);
    const std::string& keywords = material->GetShaderKeywords();
    SpookyHashAppend(keywords.data(), keywords.size(), hash);
    return hash;
}
