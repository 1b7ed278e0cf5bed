#pragma once
// Flips its object's renderer on and off, run by a scene event.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Renderer.h"

namespace Game
{
class RendererToggle : public TovraEngine::QorvaxBehaviour
{
public:
    void Toggle()
    {
        TovraEngine::Renderer* renderer = GetComponent<TovraEngine::Renderer>();
        if (TovraEngine::Object::op_Equality(renderer, nullptr))
            qorvax::RaiseNullReference("RendererToggle: the object has no renderer");
        renderer->set_enabled(!renderer->get_enabled());
    }

    QORVAX_CLASS(RendererToggle, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "RendererToggle")
    {
        c.Method("Toggle", &RendererToggle::Toggle);
    }
};
} // namespace Game
