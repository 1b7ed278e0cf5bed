#pragma once
// What the 2D world step and the colliders ask of the 2D component kinds this system registers no
// class for: a 2D rigidbody (class ID 50), a 2D joint (class ID 230) and a component with an
// operation of its own in each step. A class that provides one derives from the base here and
// registers itself with the manager (Physics2DManager).
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"

class b2Body;
class b2Joint;

class Rigidbody2DBase : public Component
{
public:
    enum { kRigidbody2DClassID = 50 };
    enum Interpolation
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };

    // Values set between steps; the next step hands the flagged ones to the body.
    struct PendingMotion
    {
        Vector2f velocity;
        float angularVelocity = 0.0f;
        float linearDamping = 0.0f;
        float angularDamping = 0.0f;
        bool velocitySet = false;
        bool angularVelocitySet = false;
        bool linearDampingSet = false;
        bool angularDampingSet = false;
    };

    explicit Rigidbody2DBase(MemoryLabel label) : Component(label) {}

    // The body, its user data this component; null until made.
    b2Body* GetBody() const { return m_Body; }
    int GetInterpolation() const { return m_Interpolation; }
    // When set, the fixtures of its colliders carry the colliders' densities (else 1).
    bool GetUseColliderDensities() const { return m_UseColliderDensities; }
    // The body's joints are made again after the step moved a broken body to the origin.
    virtual void RebuildJoints() = 0;

    // The manager's bookkeeping: its depth list and its interpolation list.
    ListNode<Rigidbody2DBase> depthNode{this};
    ListNode<Rigidbody2DBase> interpolationNode{this};
    PendingMotion pending;
    // Set while the step writes the pose: the component's own transform handler ignores it.
    bool writingTransform = false;
    // The pose the step last wrote and the one before it (the interpolation's start).
    Vector3f currentPosition;
    Quaternionf currentRotation = Quaternionf::identity();
    Vector3f startPosition;
    Quaternionf startRotation = Quaternionf::identity();
    bool hasValidStart = false;

protected:
    b2Body* m_Body = nullptr;
    int m_Interpolation = kNoInterpolation;
    bool m_UseColliderDensities = false;
};

class Joint2DBase : public Component
{
public:
    enum { kJoint2DClassID = 230 };

    explicit Joint2DBase(MemoryLabel label) : Component(label) {}

    // Null until made.
    virtual b2Joint* GetJoint() const = 0;
    // Infinity for a joint that never breaks.
    virtual float GetBreakForce() const = 0;
    virtual float GetBreakTorque() const = 0;

    ListNode<Joint2DBase> jointNode{this};
};

class Physics2DStepComponent
{
public:
    virtual ~Physics2DStepComponent() {}
    virtual bool IsStepEnabled() const = 0;
    virtual void StepUpdate(float deltaTime) = 0;

    ListNode<Physics2DStepComponent> stepNode{this};
};
