#pragma once
#include <unordered_set>

#include <box2d/b2_world_callbacks.h>

class b2Contact;

// The 2D world's contact listener. It keeps the contacts the engine has switched off: such a
// contact stays disabled at every solve until it ends, and waking a collider's neighbours passes
// it by.
class CollisionListener2D : public b2ContactListener
{
public:
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void EndContact(b2Contact* contact) override;

    void SetEngineDisabled(b2Contact& contact, bool disabled);
    bool IsEngineDisabled(const b2Contact& contact) const { return m_EngineDisabled.count(&contact) != 0; }
    // The world that held the contacts is gone.
    void Clear() { m_EngineDisabled.clear(); }

private:
    std::unordered_set<const b2Contact*> m_EngineDisabled;
};
