#pragma once
// Gives a material, its renderer's first own copy or its canvas renderer's, a fixed render queue
// when the level starts; one started later removes itself and leaves the queue alone.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Renderer.h"

namespace Game
{
class RenderQueueSetter : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::Material* material;
    int32_t renderQueue;
    TovraEngine::Renderer* targetRenderer;
    TovraEngine::CanvasRenderer* canvasRenderer;

    void Start() { Apply(); }
    void Apply();

    QORVAX_CLASS(RenderQueueSetter, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "RenderQueueSetter")
    {
        c.Field("material", &RenderQueueSetter::material);
        c.Field("renderQueue", &RenderQueueSetter::renderQueue);
        c.Field("renderer", &RenderQueueSetter::targetRenderer);
        c.Field("canvasRenderer", &RenderQueueSetter::canvasRenderer);
        c.Method("Start", &RenderQueueSetter::Start);
        c.Method("Apply", &RenderQueueSetter::Apply);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::RenderQueueSetter);
