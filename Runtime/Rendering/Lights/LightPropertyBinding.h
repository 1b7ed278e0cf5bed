#pragma once
#include <cstdint>

#include "Runtime/Settings/ModuleInterfaces.h"

enum
{
    kLightPropertyBindingKind = 25,
};

// How animation curves drive the twelve animatable settings of a Light. One instance serves all
// lights; attributes are the CRC-32 of the property paths, and every write goes through the
// light's own setters or makes its data private first, then refreshes what depends on it.
class LightPropertyBinding : public FloatAnimationBinding
{
public:
    enum Property
    {
        kColorR,
        kColorG,
        kColorB,
        kColorA,
        kCookieSize,
        kDrawHalo,
        kIntensity,
        kRange,
        kShadowStrength,
        kShadowBias,
        kShadowNormalBias,
        kSpotAngle,
        kPropertyCount
    };

    LightPropertyBinding();

    float ReadFloat(const BoundCurve& curve) const override;
    void WriteFloat(const BoundCurve& curve, float value) const override;
    void WriteReference(const BoundCurve&, int) const override {}
    int ReadReference(const BoundCurve&) const override { return 0; }
    bool MatchAttribute(const char* attribute, bool pptrCurve, GenericBinding& out) const override;
    // The value type of the bound property, -1 for an object-reference curve or an unknown one.
    int ResolveTarget(void* targetObject, const GenericBinding& binding, BoundCurve& out) const override;
    const char* SerializedPropertyPathToCurveAttribute(void*, const char*) const override { return ""; }
    const char* CurveAttributeToSerializedPath(void*, const GenericBinding&) const override { return ""; }

    // The row of the attribute, -1 when it is none of the twelve.
    int FindProperty(uint32_t attribute) const;
    uint32_t GetAttribute(int property) const { return m_Attributes[property]; }

    static const char* GetPropertyPath(int property);
    static int GetValueType(int property);

private:
    uint32_t m_Attributes[kPropertyCount];
};

// The CRC-32 of a property path, as animation curves name their attributes.
uint32_t ComputeAnimationAttribute(const char* path);

// With an animation module, registers the light binding for class 108 (kind 25); clean-up forgets
// and frees it.
void InitializeLightPropertyBinding();
void CleanupLightPropertyBinding();
LightPropertyBinding* GetLightPropertyBinding();
