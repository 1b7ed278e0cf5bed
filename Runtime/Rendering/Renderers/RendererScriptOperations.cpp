#include "Runtime/Rendering/Renderers/RendererScriptOperations.h"

#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Rendering/Renderers/Renderer.h"

namespace RendererScriptOperations
{
const char* const kNullMaterialArrayMessage = "material array is null";

bool GetEnabled(const Renderer& renderer)
{
    return renderer.GetEnabled();
}

void SetEnabled(Renderer& renderer, bool enabled)
{
    renderer.SetEnabled(enabled);
}

void SetShadowCastingMode(Renderer& renderer, int mode)
{
    renderer.m_CastShadows = uint8_t(mode);
}

void SetReceiveShadows(Renderer& renderer, bool receive)
{
    renderer.m_ReceiveShadows = receive;
}

Material* GetMaterial(Renderer& renderer)
{
    return renderer.GetOrInstantiateMaterial(0, false);
}

void SetMaterial(Renderer& renderer, Material* material)
{
    if (renderer.GetMaterialCount() <= 1) renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Material>(material), 0);
}

Material* GetSharedMaterial(const Renderer& renderer)
{
    return renderer.GetMaterialCount() > 0 ? renderer.GetMaterialPPtr(0).Resolve() : nullptr;
}

void SetSharedMaterial(Renderer& renderer, Material* material)
{
    SetMaterial(renderer, material);
}

void GetMaterials(Renderer& renderer, dynamic_array<Material*>& out)
{
    out.clear();
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
        out.push_back(renderer.GetOrInstantiateMaterial(i, false));
}

bool SetMaterials(Renderer& renderer, const Material* const* materials, int count)
{
    if (materials == nullptr) return false;
    renderer.SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
        renderer.SetMaterial(PPtr<Material>(materials[i]), i);
    return true;
}

void GetSharedMaterials(const Renderer& renderer, dynamic_array<Material*>& out)
{
    out.clear();
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
        out.push_back(renderer.GetMaterialPPtr(i).Resolve());
}

AABB GetBounds(Renderer& renderer)
{
    const AABB zero(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    GameObject* gameObject = renderer.GetGameObjectPtr();
    Tovra::Component* first = gameObject != nullptr ? gameObject->QueryComponentDerivedFrom(Renderer::kClassID)
                                                    : &renderer;
    if (first == nullptr) return zero;
    const AABB& bounds = static_cast<Renderer*>(first)->GetWorldAABB();
    const Vector3f& e = bounds.m_Extent;
    return e.x == 0.0f && e.y == 0.0f && e.z == 0.0f ? zero : bounds;
}

int GetSortingLayerID(const Renderer& renderer)
{
    return renderer.GetSortingLayerID();
}

int GetSortingOrder(const Renderer& renderer)
{
    return renderer.GetSortingOrder();
}

Mesh* GetMesh(MeshFilter& filter)
{
    return filter.GetInstantiatedMesh();
}

void SetMesh(MeshFilter& filter, Mesh* mesh)
{
    filter.SetSharedMesh(PPtr<Mesh>(mesh));
}

Mesh* GetSharedMesh(const MeshFilter& filter)
{
    return filter.GetSharedMesh().Resolve();
}
} // namespace RendererScriptOperations
