#include "Managed/TovraEngine/Renderer.h"

namespace TovraEngine
{
int32_t SortingLayer::GetLayerValueFromID(int32_t id)
{
    static qorvax::InternalCall<int32_t(int32_t)> s_Call("TovraEngine.SortingLayer::GetLayerValueFromID(System.Int32)");
    return s_Call(id);
}

bool Renderer::get_enabled()
{
    static qorvax::InternalCall<bool(Renderer*)> s_Call("TovraEngine.Renderer::get_enabled()");
    return s_Call(this);
}

void Renderer::set_enabled(bool value)
{
    static qorvax::InternalCall<void(Renderer*, bool)> s_Call("TovraEngine.Renderer::set_enabled(System.Boolean)");
    s_Call(this, value);
}

void Renderer::set_shadowCastingMode(Rendering::ShadowCastingMode value)
{
    static qorvax::InternalCall<void(Renderer*, int32_t)> s_Call(
        "TovraEngine.Renderer::set_shadowCastingMode(TovraEngine.Rendering.ShadowCastingMode)");
    s_Call(this, int32_t(value));
}

void Renderer::set_receiveShadows(bool value)
{
    static qorvax::InternalCall<void(Renderer*, bool)> s_Call(
        "TovraEngine.Renderer::set_receiveShadows(System.Boolean)");
    s_Call(this, value);
}

Material* Renderer::get_material()
{
    static qorvax::InternalCall<Material*(Renderer*)> s_Call("TovraEngine.Renderer::get_material()");
    return s_Call(this);
}

void Renderer::set_material(Material* value)
{
    static qorvax::InternalCall<void(Renderer*, Material*)> s_Call(
        "TovraEngine.Renderer::set_material(TovraEngine.Material)");
    s_Call(this, value);
}

Material* Renderer::get_sharedMaterial()
{
    static qorvax::InternalCall<Material*(Renderer*)> s_Call("TovraEngine.Renderer::get_sharedMaterial()");
    return s_Call(this);
}

void Renderer::set_sharedMaterial(Material* value)
{
    static qorvax::InternalCall<void(Renderer*, Material*)> s_Call(
        "TovraEngine.Renderer::set_sharedMaterial(TovraEngine.Material)");
    s_Call(this, value);
}

qorvax::Array<Material*>* Renderer::get_materials()
{
    static qorvax::InternalCall<qorvax::Array<Material*>*(Renderer*)> s_Call("TovraEngine.Renderer::get_materials()");
    return s_Call(this);
}

void Renderer::set_materials(qorvax::Array<Material*>* value)
{
    static qorvax::InternalCall<void(Renderer*, qorvax::Array<Material*>*)> s_Call(
        "TovraEngine.Renderer::set_materials(TovraEngine.Material[])");
    s_Call(this, value);
}

qorvax::Array<Material*>* Renderer::get_sharedMaterials()
{
    static qorvax::InternalCall<qorvax::Array<Material*>*(Renderer*)> s_Call(
        "TovraEngine.Renderer::get_sharedMaterials()");
    return s_Call(this);
}

Bounds Renderer::get_bounds()
{
    static qorvax::InternalCall<void(Renderer*, Bounds*)> s_Call(
        "TovraEngine.Renderer::INTERNAL_get_bounds(TovraEngine.Bounds&)");
    Bounds bounds{};
    s_Call(this, &bounds);
    return bounds;
}

int32_t Renderer::get_sortingLayerID()
{
    static qorvax::InternalCall<int32_t(Renderer*)> s_Call("TovraEngine.Renderer::get_sortingLayerID()");
    return s_Call(this);
}

int32_t Renderer::get_sortingOrder()
{
    static qorvax::InternalCall<int32_t(Renderer*)> s_Call("TovraEngine.Renderer::get_sortingOrder()");
    return s_Call(this);
}

qorvax::Array<Transform*>* SkinnedMeshRenderer::get_bones()
{
    static qorvax::InternalCall<qorvax::Array<Transform*>*(SkinnedMeshRenderer*)> s_Call(
        "TovraEngine.SkinnedMeshRenderer::get_bones()");
    return s_Call(this);
}

void SkinnedMeshRenderer::set_bones(qorvax::Array<Transform*>* value)
{
    static qorvax::InternalCall<void(SkinnedMeshRenderer*, qorvax::Array<Transform*>*)> s_Call(
        "TovraEngine.SkinnedMeshRenderer::set_bones(TovraEngine.Transform[])");
    s_Call(this, value);
}

Mesh* SkinnedMeshRenderer::get_sharedMesh()
{
    static qorvax::InternalCall<Mesh*(SkinnedMeshRenderer*)> s_Call("TovraEngine.SkinnedMeshRenderer::get_sharedMesh()");
    return s_Call(this);
}

void SkinnedMeshRenderer::set_sharedMesh(Mesh* value)
{
    static qorvax::InternalCall<void(SkinnedMeshRenderer*, Mesh*)> s_Call(
        "TovraEngine.SkinnedMeshRenderer::set_sharedMesh(TovraEngine.Mesh)");
    s_Call(this, value);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::SortingLayer);
QORVAX_DESCRIBE_CLASS(TovraEngine::Renderer);
QORVAX_DESCRIBE_CLASS(TovraEngine::MeshRenderer);
QORVAX_DESCRIBE_CLASS(TovraEngine::SkinnedMeshRenderer);
