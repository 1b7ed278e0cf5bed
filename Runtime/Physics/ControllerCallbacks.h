#pragma once
#include "Kits/PhysicsKit/PxController.h"
#include "Kits/PhysicsKit/PxQuery.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector3f.h"

class CharacterController;
class Collider;

// One hit of a move, kept until the move's messages go out.
struct ControllerHitRecord
{
    Collider* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
};

// The kit's hit report, shared by every controller: it keeps the hits of the move that runs, for
// controllers whose GameObject has a receiver of "OnControllerColliderHit".
class ControllerHitReport : public physkit::PxUserControllerHitReport
{
public:
    ControllerHitReport();
    void onShapeHit(const physkit::PxControllerShapeHit& hit) override;
    void onControllerHit(const physkit::PxControllersHit& hit) override;
    void onObstacleHit(const physkit::PxControllerObstacleHit& hit) override;
    // Hands the recorded hits over and starts an empty list.
    void TakeHits(dynamic_array<ControllerHitRecord>& out);

private:
    void Record(const physkit::PxControllerHit& hit, Collider* collider);

    dynamic_array<ControllerHitRecord> m_Hits;
};

// Whether two controllers collide: the layer matrix, then the ignored layers and collider pairs.
class ControllerFilterCallback : public physkit::PxControllerFilterCallback
{
public:
    bool filter(const physkit::PxController& a, const physkit::PxController& b) override;
};

// The scene-query filter of one controller's sweeps: nothing of its own hierarchy, nothing its
// layers or ignored pairs exclude.
class ControllerContactFilter : public physkit::PxQueryFilterCallback
{
public:
    explicit ControllerContactFilter(CharacterController& owner) : m_Owner(&owner) {}
    void SetOwnShape(physkit::PxShape* shape) { m_OwnShape = shape; }

    physkit::PxQueryHitType::Enum preFilter(const physkit::PxFilterData& filterData, const physkit::PxShape* shape,
                                            const physkit::PxRigidActor* actor, physkit::PxHitFlags& queryFlags) override;
    physkit::PxQueryHitType::Enum postFilter(const physkit::PxFilterData& filterData,
                                             const physkit::PxQueryHit& hit) override;

private:
    CharacterController* m_Owner;
    physkit::PxShape* m_OwnShape = nullptr;
};

ControllerHitReport& GetControllerHitReport();
ControllerFilterCallback& GetControllerFilterCallback();
// Made by the class's initialisation, freed by its clean-up.
void CreateControllerCallbacks();
void DestroyControllerCallbacks();
