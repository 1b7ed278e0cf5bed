#include "Runtime/Physics2D/Physics2DWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "Runtime/Core/DynamicCastExactFirst.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

Physics2DWorld::Physics2DWorld() : m_Manager(GetPhysics2DManager())
{
}

Physics2DWorld::~Physics2DWorld()
{
    DestroyWorld();
}

Physics2DManager* Physics2DWorld::GetManager() const
{
    return DynamicCastExactFirst<Physics2DManager>(m_Manager);
}

void Physics2DWorld::CreateWorld(const Vector2f& gravity)
{
    m_World = new b2World(b2Vec2(gravity.x, gravity.y));
    m_World->SetContactListener(&m_Listener);
    m_World->SetContactFilter(&m_Filter);
    b2BodyDef ground;
    ground.type = b2_staticBody;
    ground.allowSleep = true;
    ground.awake = true;
    ground.gravityScale = 1.0f;
    m_GroundBody = m_World->CreateBody(&ground);
}

void Physics2DWorld::DestroyWorld()
{
    if (m_World == nullptr)
        return;
    m_World->DestroyBody(m_GroundBody);
    m_GroundBody = nullptr;
    delete m_World;
    m_World = nullptr;
    m_Listener.Clear();
}

void Physics2DWorld::RecreateIfEmpty()
{
    Physics2DWorld* holder = GetPhysics2DWorld();
    if (holder == nullptr || holder->m_World == nullptr)
        return;
    const b2World& world = *holder->m_World;
    const b2Body& ground = *holder->m_GroundBody;
    if (world.GetBodyCount() > 1 || world.GetJointCount() != 0 || ground.GetFixtureList() != nullptr ||
        ground.GetJointList() != nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    holder->DestroyWorld();
    holder->CreateWorld(settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f));
}

void Physics2DWorld::SetSolverSettings(const SolverSettings& settings)
{
    m_SolverSettings = settings;
    if (m_World == nullptr)
        return;
    for (b2Body* body = m_World->GetBodyList(); body != nullptr; body = body->GetNext())
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            fixture->SetRestitutionThreshold(settings.velocityThreshold);
    for (b2Contact* contact = m_World->GetContactList(); contact != nullptr; contact = contact->GetNext())
        contact->ResetRestitutionThreshold();
}
