#pragma once
#include <box2d/b2_world_callbacks.h>

// The 2D world's pair filter: fixtures meet only when a dynamic body or a sensor is among them,
// both colliders are enabled, the layer matrix lets their layers collide and the pair is not
// ignored.
class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};
