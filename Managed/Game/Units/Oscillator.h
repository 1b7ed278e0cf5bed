#pragma once
// Moves its object back and forth: `velocity` units a second until it is `range` away from where
// the leg began, then the other way from there.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class Oscillator : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::Vector3 velocity;
    float range;
    TovraEngine::Vector3 origin;
    bool forward;

    void ctor()
    {
        range = 10.0f;
        forward = true;
    }
    void Start() { origin = get_transform()->get_position(); }
    void Update()
    {
        TovraEngine::Transform* transform = get_transform();
        const float d = forward ? 1.0f : -1.0f;
        const float dt = TovraEngine::Time::get_deltaTime();
        const TovraEngine::Vector3 at = transform->get_position();
        const TovraEngine::Vector3 moved{at.x + velocity.x * dt * d, at.y + velocity.y * dt * d,
                                         at.z + velocity.z * dt * d};
        transform->set_position(moved);
        if (TovraEngine::Vector3::Distance(origin, moved) >= range)
        {
            forward = !forward;
            origin = moved;
        }
    }

    QORVAX_CLASS(Oscillator, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "Oscillator")
    {
        c.Field("velocity", &Oscillator::velocity);
        c.Field("range", &Oscillator::range);
        c.Field("origin", &Oscillator::origin);
        c.Field("forward", &Oscillator::forward);
        c.Constructor(&Oscillator::ctor);
        c.Method("Start", &Oscillator::Start);
        c.Method("Update", &Oscillator::Update);
    }
};
} // namespace Game
