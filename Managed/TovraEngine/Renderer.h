#pragma once
// Renderers as scripts switch them: enabled state, shadows, material slots (own instances or the
// shared assets), bounds and sorting values; the skinned renderer's bones and mesh.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
namespace Rendering
{
enum class ShadowCastingMode : int32_t
{
    Off = 0,
    On = 1,
    TwoSided = 2,
    ShadowsOnly = 3,
};
QORVAX_ENUM(ShadowCastingMode, "TovraEngine.dll", "TovraEngine.Rendering", "ShadowCastingMode")
{
    c.Value("Off", ShadowCastingMode::Off);
    c.Value("On", ShadowCastingMode::On);
    c.Value("TwoSided", ShadowCastingMode::TwoSided);
    c.Value("ShadowsOnly", ShadowCastingMode::ShadowsOnly);
}
} // namespace Rendering

struct SortingLayer
{
    int32_t m_Id;

    // The layer's place in the sorting order.
    static int32_t GetLayerValueFromID(int32_t id);

    QORVAX_STRUCT(SortingLayer, "TovraEngine.dll", "TovraEngine", "SortingLayer")
    {
        c.Field("m_Id", &SortingLayer::m_Id, qorvax::kFieldPrivate);
        c.Method("GetLayerValueFromID", &SortingLayer::GetLayerValueFromID);
    }
};

class Renderer : public Component
{
public:
    bool get_enabled();
    void set_enabled(bool value);
    void set_shadowCastingMode(Rendering::ShadowCastingMode value);
    void set_receiveShadows(bool value);
    // The renderer's own instance of its first material, copied from the shared one on first use.
    Material* get_material();
    void set_material(Material* value);
    Material* get_sharedMaterial();
    void set_sharedMaterial(Material* value);
    qorvax::Array<Material*>* get_materials();
    // A null array raises the null-reference error "material array is null".
    void set_materials(qorvax::Array<Material*>* value);
    qorvax::Array<Material*>* get_sharedMaterials();
    Bounds get_bounds();
    int32_t get_sortingLayerID();
    int32_t get_sortingOrder();

    QORVAX_CLASS(Renderer, Component, "TovraEngine.dll", "TovraEngine", "Renderer")
    {
        c.Property("enabled", &Renderer::get_enabled, &Renderer::set_enabled);
        c.Property("shadowCastingMode", nullptr, &Renderer::set_shadowCastingMode);
        c.Property("receiveShadows", nullptr, &Renderer::set_receiveShadows);
        c.Property("material", &Renderer::get_material, &Renderer::set_material);
        c.Property("sharedMaterial", &Renderer::get_sharedMaterial, &Renderer::set_sharedMaterial);
        c.Property("materials", &Renderer::get_materials, &Renderer::set_materials);
        c.Property("sharedMaterials", &Renderer::get_sharedMaterials);
        c.Property("bounds", &Renderer::get_bounds);
        c.Property("sortingLayerID", &Renderer::get_sortingLayerID);
        c.Property("sortingOrder", &Renderer::get_sortingOrder);
    }
};

// Draws its game object's mesh filter; everything scripts reach is the Renderer's.
class MeshRenderer : public Renderer
{
public:
    QORVAX_CLASS(MeshRenderer, Renderer, "TovraEngine.dll", "TovraEngine", "MeshRenderer") {}
};

class SkinnedMeshRenderer : public Renderer
{
public:
    // Null where a bone is gone.
    qorvax::Array<Transform*>* get_bones();
    void set_bones(qorvax::Array<Transform*>* value);
    Mesh* get_sharedMesh();
    void set_sharedMesh(Mesh* value);

    QORVAX_CLASS(SkinnedMeshRenderer, Renderer, "TovraEngine.dll", "TovraEngine", "SkinnedMeshRenderer")
    {
        c.Property("bones", &SkinnedMeshRenderer::get_bones, &SkinnedMeshRenderer::set_bones);
        c.Property("sharedMesh", &SkinnedMeshRenderer::get_sharedMesh, &SkinnedMeshRenderer::set_sharedMesh);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SortingLayer);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Renderer);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::MeshRenderer);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SkinnedMeshRenderer);
