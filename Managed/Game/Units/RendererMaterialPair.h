#pragma once
// A renderer and the material the presentation side remembers for it.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Renderer.h"

namespace Game
{
class RendererMaterialPair : public qorvax::Object
{
public:
    TovraEngine::Renderer* renderer;
    TovraEngine::Material* material;

    void ctor(TovraEngine::Renderer* pairRenderer, TovraEngine::Material* pairMaterial)
    {
        renderer = pairRenderer;
        material = pairMaterial;
    }

    QORVAX_CLASS(RendererMaterialPair, qorvax::Object, "Game.dll", "Game", "RendererMaterialPair")
    {
        c.Field("renderer", &RendererMaterialPair::renderer);
        c.Field("material", &RendererMaterialPair::material);
        c.Constructor(&RendererMaterialPair::ctor);
    }
};
} // namespace Game
