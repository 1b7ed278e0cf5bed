#include "Runtime/Rendering/Renderers/BlendShapeBinding.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Rendering/Lights/LightPropertyBinding.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"

namespace
{
const char kAttributePrefix[] = "blendShape.";
const char kPathPrefix[] = "m_BlendShapeWeights.Array.data[";

SkinnedMeshRenderer* AsRenderer(void* target)
{
    return dynamic_cast<SkinnedMeshRenderer*>(static_cast<Object*>(target));
}

// The texts handed back stay valid until the next call on the same thread.
const char* KeepText(std::string text)
{
    thread_local std::string kept;
    kept = std::move(text);
    return kept.c_str();
}
} // namespace

float BlendshapePropertyBinding::ReadFloat(const BoundCurve& curve) const
{
    SkinnedMeshRenderer* renderer = AsRenderer(curve.targetObject);
    return renderer != nullptr ? renderer->GetBlendShapeWeight(curve.attribute) : 0.0f;
}

void BlendshapePropertyBinding::WriteFloat(const BoundCurve& curve, float value) const
{
    if (SkinnedMeshRenderer* renderer = AsRenderer(curve.targetObject))
        renderer->SetBlendShapeWeight(curve.attribute, value);
}

bool BlendshapePropertyBinding::MatchAttribute(const char* attribute, bool pptrCurve, GenericBinding& out) const
{
    if (pptrCurve || attribute == nullptr) return false;
    const size_t prefix = sizeof(kAttributePrefix) - 1;
    if (std::strncmp(attribute, kAttributePrefix, prefix) != 0) return false;
    out.attribute = ComputeAnimationAttribute(attribute + prefix);
    return true;
}

int BlendshapePropertyBinding::ResolveTarget(void* targetObject, const GenericBinding& binding, BoundCurve& out) const
{
    SkinnedMeshRenderer* renderer = AsRenderer(targetObject);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr) return -1;
    const int index = mesh->GetBlendShapeIndexByHash(binding.attribute);
    if (index < 0) return -1;
    out.attribute = uint32_t(index);
    out.targetObject = targetObject;
    return kAnimationBindingFloat;
}

const char* BlendshapePropertyBinding::SerializedPropertyPathToCurveAttribute(void* targetObject,
                                                                              const char* path) const
{
    const size_t prefix = sizeof(kPathPrefix) - 1;
    SkinnedMeshRenderer* renderer = AsRenderer(targetObject);
    if (renderer == nullptr || path == nullptr || std::strncmp(path, kPathPrefix, prefix) != 0) return "";
    // Leading white space and a sign are accepted; no digit reads as 0.
    const long number = std::strtol(path + prefix, nullptr, 10);
    Mesh* mesh = renderer->GetMesh();
    if (mesh == nullptr || number < 0 || number >= mesh->GetBlendShapeChannelCount()) return "";
    const char* name = mesh->GetBlendShapeName(int(number));
    return KeepText(std::string(kAttributePrefix) + (name != nullptr ? name : ""));
}

const char* BlendshapePropertyBinding::CurveAttributeToSerializedPath(void*, const GenericBinding& binding) const
{
    return KeepText(std::string(kPathPrefix) + std::to_string(binding.attribute) + "]");
}
