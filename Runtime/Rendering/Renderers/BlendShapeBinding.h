#pragma once
#include "Runtime/Settings/ModuleInterfaces.h"

// How animation curves drive a skinned renderer's blend-shape weights: attributes are
// "blendShape." followed by the channel name (its CRC-32 names the curve), bound to the channel's
// index on the renderer's mesh.
class BlendshapePropertyBinding : public FloatAnimationBinding
{
public:
    float ReadFloat(const BoundCurve& curve) const override;
    void WriteFloat(const BoundCurve& curve, float value) const override;
    bool MatchAttribute(const char* attribute, bool pptrCurve, GenericBinding& out) const override;
    // The bound curve's attribute becomes the channel index.
    int ResolveTarget(void* targetObject, const GenericBinding& binding, BoundCurve& out) const override;
    const char* SerializedPropertyPathToCurveAttribute(void* targetObject, const char* path) const override;
    const char* CurveAttributeToSerializedPath(void* targetObject, const GenericBinding& binding) const override;
};
