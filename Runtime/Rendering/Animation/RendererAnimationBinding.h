#pragma once
#include <cstdint>

#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Settings/ModuleInterfaces.h"

class BaseRenderer;
class ShaderPropertySheet;

// The curve attribute of an animated material property: bits 0-27 the property name hash (after
// binding, the registered property's identifier), 28-29 the component, 30-31 the value kind.
namespace MaterialCurveAttribute
{
enum : uint32_t
{
    kHashMask = 0x0FFFFFFFu,
    kKindBitsMask = 0xF0000000u,
};
enum Kind : uint32_t
{
    kVector = 0,
    kColor = 1,
    kFloat = 2,
};
inline uint32_t Make(uint32_t hash, uint32_t kind, uint32_t component)
{
    return (hash & kHashMask) | (component & 3u) << 28 | kind << 30;
}
inline uint32_t Kind(uint32_t attribute)
{
    return attribute >> 30;
}
inline int Component(uint32_t attribute)
{
    return int((attribute >> 28) & 3u);
}
} // namespace MaterialCurveAttribute

enum
{
    kRendererMaterialSlotBinding = 21,
    kRendererMaterialPropertyBinding = 22,
    kMaterialClassIDForBinding = 21,
};

// What the bindings need of renderers and materials beyond BaseRenderer, filled by the areas that
// own them. A missing entry reads as "no material" and writes nothing.
struct RendererAnimationServices
{
    void (*setMaterial)(BaseRenderer& renderer, int materialInstanceID, int index) = nullptr;
    bool (*materialHasProperty)(int materialInstanceID, ShaderPropertyID property) = nullptr;
    Vector4f (*materialGetColor)(int materialInstanceID, ShaderPropertyID property) = nullptr;
    float (*materialGetFloat)(int materialInstanceID, ShaderPropertyID property) = nullptr;
};
RendererAnimationServices& GetRendererAnimationServices();

// The renderer's own property block, made (or copied away from other holders) for writing.
ShaderPropertySheet& GetOrCreatePropertyBlock(BaseRenderer& renderer);

// Kind 21: which material sits in a slot ("m_Materials.Array.data[N]", object-reference curves).
// Bound curves target the renderer (a BaseRenderer).
class RendererAnimationBinding : public ReferenceAnimationBinding
{
public:
    void WriteReference(const BoundCurve& curve, int instanceID) const override;
    int ReadReference(const BoundCurve& curve) const override;
    bool MatchAttribute(const char* attribute, bool pptrCurve, GenericBinding& out) const override;
    int ResolveTarget(void* targetObject, const GenericBinding& binding, BoundCurve& out) const override;
};

// Kind 22: a material property's value for this renderer only ("material.NAME" with an optional
// ".r/.g/.b/.a" or ".x/.y/.z/.w"), written into the renderer's property block.
class RendererMaterialAnimationBinding : public FloatAnimationBinding
{
public:
    float ReadFloat(const BoundCurve& curve) const override;
    void WriteFloat(const BoundCurve& curve, float value) const override;
    bool MatchAttribute(const char* attribute, bool pptrCurve, GenericBinding& out) const override;
    int ResolveTarget(void* targetObject, const GenericBinding& binding, BoundCurve& out) const override;

    // The registered property whose name hash is the attribute's low 28 bits (all ones there when
    // none is), the attribute's top four bits kept; answers the material-property value kind.
    static int ResolveCurveAttribute(const GenericBinding& binding, uint32_t& attributeOut);
};

// Renderer class initialisation and clean-up: with an animation module, registers the two
// bindings for class 25 (every renderer class) as kinds 21 and 22; clean-up forgets them.
void InitializeRendererAnimationBindings();
void CleanupRendererAnimationBindings();
