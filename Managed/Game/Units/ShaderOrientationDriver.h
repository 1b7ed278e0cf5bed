#pragma once
// Pushes its object's axes into every material of its shader family that has the axis property
// and the family's keyword on: forward, negated right and negated up, each as a direction (w 0),
// written only when the up or right axis moved since the last pass.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class ShaderOrientationDriver : public TovraEngine::QorvaxBehaviour
{
public:
    qorvax::List<TovraEngine::Material*>* materials;
    TovraEngine::Vector3 lastUp;
    TovraEngine::Vector3 lastRight;

    void ctor() { materials = qorvax::New<qorvax::List<TovraEngine::Material*>>(); }
    void Start() { Refresh(); }
    void Update() { Apply(); }
    void Refresh();
    void Apply();

    QORVAX_CLASS(ShaderOrientationDriver, TovraEngine::QorvaxBehaviour, "Game.dll", "Game",
                 "ShaderOrientationDriver")
    {
        c.Field("materials", &ShaderOrientationDriver::materials, qorvax::kFieldPrivate);
        c.Field("lastUp", &ShaderOrientationDriver::lastUp, qorvax::kFieldPrivate);
        c.Field("lastRight", &ShaderOrientationDriver::lastRight, qorvax::kFieldPrivate);
        c.Constructor(&ShaderOrientationDriver::ctor);
        c.Method("Start", &ShaderOrientationDriver::Start);
        c.Method("Update", &ShaderOrientationDriver::Update);
        c.Method("Refresh", &ShaderOrientationDriver::Refresh);
        c.Method("Apply", &ShaderOrientationDriver::Apply);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ShaderOrientationDriver);
