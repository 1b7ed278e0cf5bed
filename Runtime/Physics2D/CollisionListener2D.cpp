#include "Runtime/Physics2D/CollisionListener2D.h"

#include <box2d/b2_contact.h>

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/)
{
    // The library enables every contact again before it asks.
    if (IsEngineDisabled(*contact))
        contact->SetEnabled(false);
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    m_EngineDisabled.erase(contact);
    contact->SetEnabled(true);
}

void CollisionListener2D::SetEngineDisabled(b2Contact& contact, bool disabled)
{
    // Only a touching contact is marked: its end (EndContact) takes the mark away again.
    if (disabled && contact.IsTouching())
        m_EngineDisabled.insert(&contact);
    else if (!disabled)
        m_EngineDisabled.erase(&contact);
}
