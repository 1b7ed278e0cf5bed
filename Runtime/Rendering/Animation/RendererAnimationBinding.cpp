#include "Runtime/Rendering/Animation/RendererAnimationBinding.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Rendering/Animation/AnimatedEmission.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"

namespace
{
const char kMaterialSlotPrefix[] = "m_Materials.Array.data[";
const char kMaterialPropertyPrefix[] = "material.";

// Registered during static initialisation, so the first write already knows it.
struct EmissionColorProperty
{
    ShaderPropertyID id;
    EmissionColorProperty() { ShaderPropertyID::Init(id, "_EmissionColor"); }
} s_EmissionColor;

// The binder hands over the component: a Renderer, whose BaseRenderer part lies elsewhere in it.
BaseRenderer& TargetRenderer(const BoundCurve& curve)
{
    return *dynamic_cast<BaseRenderer*>(static_cast<Object*>(curve.targetObject));
}

RendererAnimationBinding* s_SlotBinding = nullptr;
RendererMaterialAnimationBinding* s_PropertyBinding = nullptr;
} // namespace

RendererAnimationServices& GetRendererAnimationServices()
{
    static RendererAnimationServices s_Services;
    return s_Services;
}

ShaderPropertySheet& GetOrCreatePropertyBlock(BaseRenderer& renderer)
{
    auto* block = static_cast<ShaderPropertySheet*>(renderer.GetPropertyBlock());
    if (block != nullptr && block->GetRefCount() == 1) return *block;
    ShaderPropertySheet* own = block != nullptr ? new ShaderPropertySheet(kMemRenderer, *block)
                                                : new ShaderPropertySheet(kMemRenderer);
    renderer.SetPropertyBlock(own);
    own->Release();
    return *own;
}

void RendererAnimationBinding::WriteReference(const BoundCurve& curve, int instanceID) const
{
    BaseRenderer& renderer = TargetRenderer(curve);
    const int index = int(curve.attribute);
    if (index < 0 || index >= renderer.GetMaterialCount()) return;
    if (auto set = GetRendererAnimationServices().setMaterial) set(renderer, instanceID, index);
}

int RendererAnimationBinding::ReadReference(const BoundCurve& curve) const
{
    const BaseRenderer& renderer = TargetRenderer(curve);
    const int index = int(curve.attribute);
    return index >= 0 && index < renderer.GetMaterialCount() ? renderer.GetMaterial(index) : 0;
}

bool RendererAnimationBinding::MatchAttribute(const char* attribute, bool pptrCurve, GenericBinding& out) const
{
    if (std::strncmp(attribute, kMaterialSlotPrefix, sizeof(kMaterialSlotPrefix) - 1) != 0 ||
        std::strchr(attribute, ']') == nullptr)
        return false;
    // Leading white space, an optional sign, then digits; none gives 0.
    const long index = std::strtol(std::strchr(attribute, '[') + 1, nullptr, 10);
    if (index == -1 || !pptrCurve) return false;
    out.attribute = uint32_t(index);
    return true;
}

int RendererAnimationBinding::ResolveTarget(void* targetObject, const GenericBinding& binding, BoundCurve& out) const
{
    out.targetObject = targetObject;
    out.attribute = binding.attribute;
    return kMaterialClassIDForBinding;
}

bool RendererMaterialAnimationBinding::MatchAttribute(const char* attribute, bool pptrCurve, GenericBinding& out) const
{
    using namespace MaterialCurveAttribute;
    if (pptrCurve || std::strncmp(attribute, kMaterialPropertyPrefix, sizeof(kMaterialPropertyPrefix) - 1) != 0)
        return false;
    const char* rest = attribute + sizeof(kMaterialPropertyPrefix) - 1;
    const char* dot = std::strchr(rest, '.');
    if (dot == nullptr)
    {
        ShaderPropertyID::GetID(rest);
        out.attribute = Make(ShaderPropertyID::NameHash(rest), kFloat, 0);
        return true;
    }
    const std::string name(rest, size_t(dot - rest));
    ShaderPropertyID::GetID(name.c_str());
    if (dot[1] == '\0' || dot[2] != '\0') return false;
    static const char kColorLetters[] = "rgba", kVectorLetters[] = "xyzw";
    uint32_t kind, component;
    if (const char* c = std::strchr(kColorLetters, dot[1]))
        kind = MaterialCurveAttribute::kColor, component = uint32_t(c - kColorLetters);
    else if (const char* v = std::strchr(kVectorLetters, dot[1]))
        kind = MaterialCurveAttribute::kVector, component = uint32_t(v - kVectorLetters);
    else
        return false;
    out.attribute = Make(ShaderPropertyID::NameHash(name.c_str()), kind, component);
    return true;
}

int RendererMaterialAnimationBinding::ResolveCurveAttribute(const GenericBinding& binding, uint32_t& attributeOut)
{
    using namespace MaterialCurveAttribute;
    const ShaderPropertyID id = ShaderPropertyID::FindByHash(binding.attribute & kHashMask);
    attributeOut = (uint32_t(id.index) & kHashMask) | (binding.attribute & kKindBitsMask);
    return kAnimationBindingFloat;
}

int RendererMaterialAnimationBinding::ResolveTarget(void* targetObject, const GenericBinding& binding,
                                                BoundCurve& out) const
{
    out.targetObject = targetObject;
    return ResolveCurveAttribute(binding, out.attribute);
}

namespace
{
// The first material's value of the vector: a curve on one component starts the renderer's block
// from it, so the components no curve drives keep the material's.
Vector4f MaterialVector(BaseRenderer& renderer, ShaderPropertyID property)
{
    const RendererAnimationServices& services = GetRendererAnimationServices();
    if (services.materialHasProperty == nullptr || services.materialGetColor == nullptr) return Vector4f(0, 0, 0, 0);
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        const int material = renderer.GetMaterial(i);
        if (material == 0 || !services.materialHasProperty(material, property)) continue;
        return services.materialGetColor(material, property);
    }
    return Vector4f(0, 0, 0, 0);
}
} // namespace

float RendererMaterialAnimationBinding::ReadFloat(const BoundCurve& curve) const
{
    using namespace MaterialCurveAttribute;
    BaseRenderer& renderer = TargetRenderer(curve);
    const ShaderPropertyID property{int32_t(curve.attribute & kHashMask)};
    const uint32_t kind = Kind(curve.attribute);
    const int component = Component(curve.attribute);
    if (const auto* block = static_cast<const ShaderPropertySheet*>(renderer.GetPropertyBlock()))
    {
        if (kind == kVector || kind == MaterialCurveAttribute::kColor)
        {
            const int offset = block->FindPropertyOffset(property, kShaderPropVector);
            if (offset >= 0) return block->GetVectorValue(offset).GetPtr()[component];
        }
        else if (kind == kFloat)
        {
            const int offset = block->FindPropertyOffset(property, kShaderPropFloat);
            if (offset >= 0) return block->GetFloatValue(offset);
        }
    }
    const RendererAnimationServices& services = GetRendererAnimationServices();
    if (services.materialHasProperty == nullptr) return 0.0f;
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        const int material = renderer.GetMaterial(i);
        if (material == 0 || !services.materialHasProperty(material, property)) continue;
        if ((kind == kVector || kind == MaterialCurveAttribute::kColor) && services.materialGetColor != nullptr)
            return services.materialGetColor(material, property).GetPtr()[component];
        if (kind == kFloat && services.materialGetFloat != nullptr) return services.materialGetFloat(material, property);
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::WriteFloat(const BoundCurve& curve, float value) const
{
    using namespace MaterialCurveAttribute;
    BaseRenderer& renderer = TargetRenderer(curve);
    const ShaderPropertyID property{int32_t(curve.attribute & kHashMask)};
    const uint32_t kind = Kind(curve.attribute);
    const int component = Component(curve.attribute);
    ShaderPropertySheet& block = GetOrCreatePropertyBlock(renderer);
    if (kind == kVector || kind == MaterialCurveAttribute::kColor)
        block.SetVectorComponent(property, component, value, MaterialVector(renderer, property));
    else if (kind == kFloat)
        block.SetFloat(property, value);
    block.ComputeHash();

    const int offset = block.FindPropertyOffset(property, kShaderPropVector);
    if (offset >= 0) NotifyAnimatedEmission(renderer, property, component, block.GetVectorValue(offset));
}

void NotifyAnimatedEmission(BaseRenderer& renderer, ShaderPropertyID property, int component, const Vector4f& colour)
{
    if (component != 2 || property != s_EmissionColor.id || renderer.m_LightmapIndexDynamic > 0xFFFD) return;
    IGIKit* gi = GetGIKitRuntimeManager();
    if (gi == nullptr) return;
    gi->UpdateRendererEmission(&renderer, ColorRGBAf(colour.x, colour.y, colour.z, colour.w));
}

void InitializeRendererAnimationBindings()
{
    IAnimation* animation = GetDizezidAnimation();
    if (animation == nullptr || s_SlotBinding != nullptr) return;
    s_SlotBinding = new RendererAnimationBinding();
    s_PropertyBinding = new RendererMaterialAnimationBinding();
    animation->RegisterBinding(kRendererClassID, kRendererMaterialSlotBinding, s_SlotBinding);
    animation->RegisterBinding(kRendererClassID, kRendererMaterialPropertyBinding, s_PropertyBinding);
}

void CleanupRendererAnimationBindings()
{
    if (s_SlotBinding == nullptr) return;
    if (IAnimation* animation = GetDizezidAnimation())
    {
        animation->RegisterBinding(kRendererClassID, kRendererMaterialSlotBinding, nullptr);
        animation->RegisterBinding(kRendererClassID, kRendererMaterialPropertyBinding, nullptr);
    }
    delete s_SlotBinding;
    delete s_PropertyBinding;
    s_SlotBinding = nullptr;
    s_PropertyBinding = nullptr;
}

SLOT_CENSUS_TABLE(RendererAnimationServices, SLOT_CENSUS_ENTRY(RendererAnimationServices, setMaterial),
                  SLOT_CENSUS_ENTRY(RendererAnimationServices, materialHasProperty),
                  SLOT_CENSUS_ENTRY(RendererAnimationServices, materialGetColor),
                  SLOT_CENSUS_ENTRY(RendererAnimationServices, materialGetFloat));
