// Internal calls of TovraEngine.Renderer and TovraEngine.SortingLayer over RendererScriptOperations:
// flags, material slots, bounds and sorting values.
#include "Runtime/Materials/Material.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingArrayMarshalling.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/RendererScriptOperations.h"
#include "Runtime/Settings/TagManager.h"

namespace
{
// A material argument: null, destroyed or not a material reads as no material.
Material* MaterialArgument(ScriptingObjectPtr material)
{
    return dynamic_cast<Material*>(ScriptingObjectGetCachedPtr(material));
}

ScriptingObjectPtr MaterialWrapper(Material* material)
{
    return material != nullptr ? GetOrCreateScriptingWrapper(material) : nullptr;
}

ScriptingArrayPtr NewMaterialArray(const dynamic_array<Material*>& materials)
{
    const ScriptingManager* manager = GetScriptingManager();
    ScriptingClassPtr materialClass =
        manager != nullptr ? manager->GetScriptingClassForClassID(Material::kClassID) : nullptr;
    dynamic_array<Object*> objects(kMemTempAlloc);
    objects.resize_initialized(materials.size(), nullptr);
    for (size_t i = 0; i < materials.size(); ++i) objects[i] = materials[i];
    return CreateScriptingArrayFromObjects(materialClass, objects.data(), objects.size());
}
} // namespace

// internal call: TovraEngine.Renderer::get_enabled
bool Renderer_Get_Custom_PropEnabled(ScriptingObjectPtr self)
{
    return RendererScriptOperations::GetEnabled(*ScriptingObjectToNativeOrRaise<Renderer>(self));
}

// internal call: TovraEngine.Renderer::set_enabled
void Renderer_Set_Custom_PropEnabled(ScriptingObjectPtr self, bool value)
{
    RendererScriptOperations::SetEnabled(*ScriptingObjectToNativeOrRaise<Renderer>(self), value);
}

// internal call: TovraEngine.Renderer::set_shadowCastingMode
void Renderer_Set_Custom_PropShadowCastingMode(ScriptingObjectPtr self, int value)
{
    RendererScriptOperations::SetShadowCastingMode(*ScriptingObjectToNativeOrRaise<Renderer>(self), value);
}

// internal call: TovraEngine.Renderer::set_receiveShadows
void Renderer_Set_Custom_PropReceiveShadows(ScriptingObjectPtr self, bool value)
{
    RendererScriptOperations::SetReceiveShadows(*ScriptingObjectToNativeOrRaise<Renderer>(self), value);
}

// internal call: TovraEngine.Renderer::get_material
ScriptingObjectPtr Renderer_Get_Custom_PropMaterial(ScriptingObjectPtr self)
{
    return MaterialWrapper(RendererScriptOperations::GetMaterial(*ScriptingObjectToNativeOrRaise<Renderer>(self)));
}

// internal call: TovraEngine.Renderer::set_material
void Renderer_Set_Custom_PropMaterial(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    RendererScriptOperations::SetMaterial(*ScriptingObjectToNativeOrRaise<Renderer>(self), MaterialArgument(value));
}

// internal call: TovraEngine.Renderer::get_sharedMaterial
ScriptingObjectPtr Renderer_Get_Custom_PropSharedMaterial(ScriptingObjectPtr self)
{
    return MaterialWrapper(RendererScriptOperations::GetSharedMaterial(*ScriptingObjectToNativeOrRaise<Renderer>(self)));
}

// internal call: TovraEngine.Renderer::set_sharedMaterial
void Renderer_Set_Custom_PropSharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    RendererScriptOperations::SetSharedMaterial(*ScriptingObjectToNativeOrRaise<Renderer>(self), MaterialArgument(value));
}

// internal call: TovraEngine.Renderer::get_materials
ScriptingArrayPtr Renderer_Get_Custom_PropMaterials(ScriptingObjectPtr self)
{
    dynamic_array<Material*> materials(kMemTempAlloc);
    RendererScriptOperations::GetMaterials(*ScriptingObjectToNativeOrRaise<Renderer>(self), materials);
    return NewMaterialArray(materials);
}

// internal call: TovraEngine.Renderer::set_materials
void Renderer_Set_Custom_PropMaterials(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Renderer* renderer = ScriptingObjectToNativeOrRaise<Renderer>(self);
    if (value == nullptr) RaiseNullReferenceException("%s", RendererScriptOperations::kNullMaterialArrayMessage);
    const size_t count = ScriptingArrayLength(value);
    dynamic_array<const Material*> materials(kMemTempAlloc);
    materials.resize_initialized(count, nullptr);
    for (size_t i = 0; i < count; ++i) materials[i] = MaterialArgument(ScriptingArrayGetRef(value, i));
    RendererScriptOperations::SetMaterials(*renderer, materials.data(), int(count));
}

// internal call: TovraEngine.Renderer::get_sharedMaterials
ScriptingArrayPtr Renderer_Get_Custom_PropSharedMaterials(ScriptingObjectPtr self)
{
    dynamic_array<Material*> materials(kMemTempAlloc);
    RendererScriptOperations::GetSharedMaterials(*ScriptingObjectToNativeOrRaise<Renderer>(self), materials);
    return NewMaterialArray(materials);
}

// internal call: TovraEngine.Renderer::INTERNAL_get_bounds
void Renderer_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value)
{
    *value = RendererScriptOperations::GetBounds(*ScriptingObjectToNativeOrRaise<Renderer>(self));
}

// internal call: TovraEngine.Renderer::get_sortingLayerID
int Renderer_Get_Custom_PropSortingLayerID(ScriptingObjectPtr self)
{
    return RendererScriptOperations::GetSortingLayerID(*ScriptingObjectToNativeOrRaise<Renderer>(self));
}

// internal call: TovraEngine.Renderer::get_sortingOrder
int Renderer_Get_Custom_PropSortingOrder(ScriptingObjectPtr self)
{
    return RendererScriptOperations::GetSortingOrder(*ScriptingObjectToNativeOrRaise<Renderer>(self));
}

// internal call: TovraEngine.SortingLayer::GetLayerValueFromID
int SortingLayer_CUSTOM_GetLayerValueFromID(int id)
{
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->GetSortingLayerValueFromID(uint32_t(id)) : 0;
}
