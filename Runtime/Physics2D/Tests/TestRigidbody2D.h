#pragma once
// A dynamic 2D body for tests and the player's start-up scenario, standing in for the 2D rigidbody
// class (50) this system does not register: it owns a Box2D body (its user data the component),
// joins the manager's depth and interpolation lists, follows its transform unless the step is
// writing it, and counts what the step asks of it.
#include "Runtime/Physics2D/Physics2DComponents.h"

class TestRigidbody2D : public Rigidbody2DBase
{
    DECLARE_OBJECT_CLASS(TestRigidbody2D, Rigidbody2DBase, 50, "Rigidbody2D")

public:
    explicit TestRigidbody2D(MemoryLabel label) : Rigidbody2DBase(label) {}

    // Before the class registration and the message table are built.
    static void RegisterTestClass();
    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void RebuildJoints() override { ++jointRebuilds; }

    // Makes the dynamic body at the transform's pose and registers it with the manager. Colliders
    // already on the GameObject or below move onto it.
    void MakeBody(int interpolation = kNoInterpolation, bool useColliderDensities = false);
    void TransformChanged();

    int jointRebuilds = 0;
    int transformFollows = 0;
};

// A joint between a test body and the ground with break limits a test chooses (class 230).
class TestJoint2D : public Joint2DBase
{
    DECLARE_OBJECT_CLASS(TestJoint2D, Joint2DBase, 230, "Joint2D")

public:
    explicit TestJoint2D(MemoryLabel label) : Joint2DBase(label) {}
    static void RegisterTestClass();
    // Counts the "OnJointBreak2D" its GameObject hears, and whether immediate destruction was
    // refused meanwhile.
    static void InitializeClass();
    static int s_BreakMessages;
    static bool s_DestroyRefusedDuringBreak;

    void CleanupBeforeDestroy() override;
    b2Joint* GetJoint() const override { return m_Joint; }
    float GetBreakForce() const override { return breakForce; }
    float GetBreakTorque() const override { return breakTorque; }

    // A revolute joint from the ground body to the body at its centre, registered with the manager.
    void Connect(TestRigidbody2D& body);

    float breakForce = 0.0f;
    float breakTorque = 0.0f;

private:
    b2Joint* m_Joint = nullptr;
};
