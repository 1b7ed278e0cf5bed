#pragma once
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/ContactFilter2D.h"

class b2Body;
class b2World;
class IPhysics2D;
class Physics2DManager;

// The one 2D world of the game: the Box2D world, its static ground body (which holds the fixtures
// of every collider without a rigidbody), its contact listener and filter, and the solver values
// the settings last applied.
class Physics2DWorld
{
public:
    // The solver and sleep values of the settings, in the library's units (radians). The library
    // fixes most of them when it is compiled: they are kept here as applied, and what the library
    // takes at run time (the velocity threshold as each fixture's restitution threshold, the
    // iteration counts of each step) is read from here.
    struct SolverSettings
    {
        float velocityThreshold = 1.0f;
        float maxLinearCorrection = 0.2f;
        float maxAngularCorrection = 8.0f * 0.017453292f;
        float maxTranslation = 100.0f;
        float maxTranslationSquared = 100.0f * 100.0f;
        float maxRotation = 360.0f * 0.017453292f;
        float maxRotationSquared = (360.0f * 0.017453292f) * (360.0f * 0.017453292f);
        float polygonRadius = 0.01f;
        float baumgarte = 0.2f;
        float timeOfImpactBaumgarte = 0.75f;
        float timeToSleep = 0.5f;
        float linearSleepTolerance = 0.01f;
        float angularSleepTolerance = 2.0f * 0.017453292f;
        int velocityIterations = 8;
        int positionIterations = 3;
    };

    Physics2DWorld();
    ~Physics2DWorld();
    Physics2DWorld(const Physics2DWorld&) = delete;
    Physics2DWorld& operator=(const Physics2DWorld&) = delete;

    void CreateWorld(const Vector2f& gravity);
    void DestroyWorld();
    // After a scene unload: a world left with nothing but its bare ground body is made again with
    // the settings' gravity.
    static void RecreateIfEmpty();

    b2World* GetWorld() const { return m_World; }
    b2Body* GetGroundBody() const { return m_GroundBody; }
    Physics2DManager* GetManager() const;
    CollisionListener2D& GetListener() { return m_Listener; }
    const CollisionListener2D& GetListener() const { return m_Listener; }
    ContactFilter2D& GetFilter() { return m_Filter; }

    const SolverSettings& GetSolverSettings() const { return m_SolverSettings; }
    // Stores the values and hands the velocity threshold to every fixture and contact.
    void SetSolverSettings(const SolverSettings& settings);

private:
    IPhysics2D* m_Manager;
    b2World* m_World = nullptr;
    b2Body* m_GroundBody = nullptr;
    CollisionListener2D m_Listener;
    ContactFilter2D m_Filter;
    SolverSettings m_SolverSettings;
};

// The holder the settings' class initialisation made; null outside it.
Physics2DWorld* GetPhysics2DWorld();
// Made and freed by the settings' class functions.
void CreatePhysics2DWorld();
void DestroyPhysics2DWorld();
