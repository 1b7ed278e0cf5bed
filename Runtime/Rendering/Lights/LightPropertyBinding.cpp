#include "Runtime/Rendering/Lights/LightPropertyBinding.h"

#include <cstring>
#include <zlib.h>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/Lights/Light.h"

namespace
{
const char* const kPropertyPaths[LightPropertyBinding::kPropertyCount] = {
    "m_Color.r", "m_Color.g", "m_Color.b", "m_Color.a", "m_CookieSize", "m_DrawHalo",
    "m_Intensity", "m_Range", "m_Shadows.m_Strength", "m_Shadows.m_Bias", "m_Shadows.m_NormalBias", "m_SpotAngle"};

LightPropertyBinding* s_LightBinding = nullptr;

Light* TargetLight(const BoundCurve& curve)
{
    return static_cast<Light*>(curve.targetObject);
}
} // namespace

uint32_t ComputeAnimationAttribute(const char* path)
{
    const size_t length = strlen(path);
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(path), uInt(length)));
}

LightPropertyBinding::LightPropertyBinding()
{
    for (int i = 0; i < kPropertyCount; ++i)
        m_Attributes[i] = ComputeAnimationAttribute(kPropertyPaths[i]);
}

const char* LightPropertyBinding::GetPropertyPath(int property)
{
    return property >= 0 && property < kPropertyCount ? kPropertyPaths[property] : nullptr;
}

int LightPropertyBinding::GetValueType(int property)
{
    if (property < 0 || property >= kPropertyCount) return -1;
    return property == kDrawHalo ? kAnimationBindingBool : kAnimationBindingFloat;
}

int LightPropertyBinding::FindProperty(uint32_t attribute) const
{
    for (int i = 0; i < kPropertyCount; ++i)
        if (m_Attributes[i] == attribute) return i;
    return -1;
}

float LightPropertyBinding::ReadFloat(const BoundCurve& curve) const
{
    const Light* light = TargetLight(curve);
    const int property = FindProperty(curve.attribute);
    if (light == nullptr || property < 0) return 0.0f;
    const SharedLightData& data = light->GetLightData();
    switch (property)
    {
    case kColorR: return data.m_Color.r;
    case kColorG: return data.m_Color.g;
    case kColorB: return data.m_Color.b;
    case kColorA: return data.m_Color.a;
    case kCookieSize: return data.m_CookieSize;
    case kDrawHalo: return data.m_DrawHalo ? 1.0f : 0.0f;
    case kIntensity: return data.m_Intensity;
    case kRange: return data.m_Range;
    case kShadowStrength: return data.m_Shadows.m_Strength;
    case kShadowBias: return data.m_Shadows.m_Bias;
    case kShadowNormalBias: return data.m_Shadows.m_NormalBias;
    case kSpotAngle: return data.m_SpotAngle;
    default: return 0.0f;
    }
}

void LightPropertyBinding::WriteFloat(const BoundCurve& curve, float value) const
{
    Light* light = TargetLight(curve);
    const int property = FindProperty(curve.attribute);
    if (light == nullptr || property < 0) return;
    if (property <= kColorA)
    {
        ColorRGBAf color = light->GetColor();
        float* channels[4] = {&color.r, &color.g, &color.b, &color.a};
        *channels[property] = value;
        light->SetColor(color);
        return;
    }
    if (property == kIntensity)
    {
        light->SetIntensity(value);
        return;
    }
    SharedLightData& data = light->GetWritableLightData();
    switch (property)
    {
    case kCookieSize:
        data.m_CookieSize = value;
        data.CheckConsistency();
        light->RefreshLight();
        break;
    case kDrawHalo:
        data.m_DrawHalo = value != 0.0f ? 1 : 0;
        light->SyncHalo();
        break;
    case kRange:
        data.m_Range = value > 0.0f ? value : 0.0f;
        light->RefreshLight();
        break;
    case kShadowStrength: data.m_Shadows.m_Strength = value; break;
    case kShadowBias: data.m_Shadows.m_Bias = value; break;
    case kShadowNormalBias: data.m_Shadows.m_NormalBias = value; break;
    case kSpotAngle:
        data.m_SpotAngle = value;
        data.CheckConsistency();
        light->RefreshLight();
        break;
    default: break;
    }
}

bool LightPropertyBinding::MatchAttribute(const char* attribute, bool pptrCurve, GenericBinding& out) const
{
    out.attribute = ComputeAnimationAttribute(attribute != nullptr ? attribute : "");
    out.isPPtrCurve = pptrCurve ? 1 : 0;
    return FindProperty(out.attribute) >= 0;
}

int LightPropertyBinding::ResolveTarget(void* targetObject, const GenericBinding& binding, BoundCurve& out) const
{
    if (binding.isPPtrCurve) return -1;
    out.attribute = binding.attribute;
    out.targetObject = targetObject;
    return GetValueType(FindProperty(binding.attribute));
}

void InitializeLightPropertyBinding()
{
    IAnimation* animation = GetDizezidAnimation();
    if (animation == nullptr || s_LightBinding != nullptr) return;
    s_LightBinding = NewObjectWithLabel<LightPropertyBinding>(kMemAnimation);
    animation->RegisterBinding(Light::kClassID, kLightPropertyBindingKind, s_LightBinding);
}

void CleanupLightPropertyBinding()
{
    if (s_LightBinding == nullptr) return;
    if (IAnimation* animation = GetDizezidAnimation())
        animation->RegisterBinding(Light::kClassID, kLightPropertyBindingKind, nullptr);
    DeleteObjectWithLabel(s_LightBinding, kMemAnimation);
    s_LightBinding = nullptr;
}

LightPropertyBinding* GetLightPropertyBinding()
{
    return s_LightBinding;
}
