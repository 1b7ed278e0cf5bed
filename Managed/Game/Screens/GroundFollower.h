#pragma once
// Keeps a flat object (a shadow or a marker) under its target on the ground plane, just above
// it. Once the target is gone the object stays where it last was.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class GroundFollower : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::Transform* target;
    TovraEngine::Vector3 offset;
    // The x and z of the object's local scale.
    TovraEngine::Vector2 flatScale;

    void ctor()
    {
        offset = {0.0f, 0.01f, 0.0f};
        flatScale = {1.0f, 1.0f};
    }
    void Start();
    void Update();

    QORVAX_CLASS(GroundFollower, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "GroundFollower")
    {
        c.Field("target", &GroundFollower::target);
        c.Field("offset", &GroundFollower::offset);
        c.Field("flatScale", &GroundFollower::flatScale);
        c.Constructor(&GroundFollower::ctor);
        c.Method("Start", &GroundFollower::Start);
        c.Method("Update", &GroundFollower::Update);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::GroundFollower);
