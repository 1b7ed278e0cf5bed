#pragma once
#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxFiltering.h"
#include "Kits/PhysicsKit/PxMath.h"
#include "Kits/PhysicsKit/PxQuery.h"

class btCapsuleShape;

namespace physkit
{
class PxControllerManager;
class PxMaterial;
class PxRigidDynamic;
class PxScene;
class PxShape;
class PxRigidActor;
class PxController;

// A position in double precision: controllers may stand far from the origin.
struct PxExtendedVec3
{
    double x = 0, y = 0, z = 0;

    PxExtendedVec3() = default;
    PxExtendedVec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

// What a move touched: the sides, something above, something below.
struct PxControllerCollisionFlag
{
    enum Enum : uint8_t
    {
        eCOLLISION_SIDES = 1 << 0,
        eCOLLISION_UP = 1 << 1,
        eCOLLISION_DOWN = 1 << 2,
    };
};
typedef uint8_t PxControllerCollisionFlags;

struct PxControllerShapeType
{
    enum Enum
    {
        eBOX = 0,
        eCAPSULE = 1,
    };
};

// What a controller does on a slope steeper than its limit: it does not climb it.
struct PxControllerNonWalkableMode
{
    enum Enum
    {
        ePREVENT_CLIMBING = 0,
        ePREVENT_CLIMBING_AND_FORCE_SLIDING = 1,
    };
};

// Constrained: the rounded bottom never lifts the capsule higher than the step offset.
struct PxCapsuleClimbingMode
{
    enum Enum
    {
        eEASY = 0,
        eCONSTRAINED = 1,
    };
};

// One hit of a move, in world space: the normal points from what was hit towards the controller.
struct PxControllerHit
{
    PxController* controller = nullptr;
    PxExtendedVec3 worldPos;
    PxVec3 worldNormal;
    PxVec3 dir;
    PxReal length = 0;
};

struct PxControllerShapeHit : PxControllerHit
{
    PxShape* shape = nullptr;
    PxRigidActor* actor = nullptr;
    PxU32 triangleIndex = 0xFFFFFFFFu;
};

struct PxControllersHit : PxControllerHit
{
    PxController* other = nullptr;
};

struct PxControllerObstacleHit : PxControllerHit
{
    const void* userData = nullptr;
};

// Told of every hit while a move runs, on the moving thread.
class PxUserControllerHitReport
{
public:
    virtual void onShapeHit(const PxControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const PxControllersHit& hit) = 0;
    virtual void onObstacleHit(const PxControllerObstacleHit& hit) = 0;

protected:
    virtual ~PxUserControllerHitReport() = default;
};

// Whether two controllers collide; without one, they always do.
class PxControllerFilterCallback
{
public:
    virtual bool filter(const PxController& a, const PxController& b) = 0;

protected:
    virtual ~PxControllerFilterCallback() = default;
};

// The filters of one move: the scene query's (data, flags and callback; shapes of other
// controllers are left to the controller filter).
struct PxControllerFilters
{
    explicit PxControllerFilters(const PxFilterData* filterData = nullptr, PxQueryFilterCallback* callback = nullptr,
                                 PxControllerFilterCallback* cctFilterCallback = nullptr)
        : mFilterData(filterData), mFilterCallback(callback), mCCTFilterCallback(cctFilterCallback)
    {
    }
    const PxFilterData* mFilterData;
    PxQueryFilterCallback* mFilterCallback;
    PxQueryFlags mFilterFlags = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER;
    PxControllerFilterCallback* mCCTFilterCallback;
};

class PxControllerDesc
{
public:
    PxControllerShapeType::Enum getType() const { return mType; }
    // The rules every controller description keeps.
    bool isValid() const;

    PxExtendedVec3 position;
    PxVec3 upDirection{0, 1, 0};
    // The cosine of the steepest walkable slope.
    PxReal slopeLimit = 0.707f;
    // Checked and otherwise unused: the kit raises no invisible walls.
    PxReal invisibleWallHeight = 0;
    PxReal maxJumpHeight = 0;
    // The skin kept between the controller and what it touches.
    PxReal contactOffset = 0.1f;
    PxReal stepOffset = 0.5f;
    // Of the kinematic actor that stands for the controller in the simulation.
    PxReal density = 10;
    // The kinematic actor's size relative to the controller's.
    PxReal scaleCoeff = 0.8f;
    // Checked (at least 1) and otherwise unused: no surroundings are cached beyond the ground
    // under the controller.
    PxReal volumeGrowth = 1.5f;
    PxUserControllerHitReport* reportCallback = nullptr;
    PxControllerNonWalkableMode::Enum nonWalkableMode = PxControllerNonWalkableMode::ePREVENT_CLIMBING;
    PxMaterial* material = nullptr;
    void* userData = nullptr;

protected:
    explicit PxControllerDesc(PxControllerShapeType::Enum type) : mType(type) {}
    PxControllerShapeType::Enum mType;
};

class PxCapsuleControllerDesc : public PxControllerDesc
{
public:
    PxCapsuleControllerDesc() : PxControllerDesc(PxControllerShapeType::eCAPSULE) {}
    bool isValid() const;

    PxReal radius = 0;
    // Of the cylinder between the caps.
    PxReal height = 0;
    PxCapsuleClimbingMode::Enum climbingMode = PxCapsuleClimbingMode::eEASY;
};

// An upright capsule moved by explicit displacements: each move sweeps it through the scene,
// stepping up obstacles lower than the step offset and sliding along what stops it. A kinematic
// actor with one capsule shape follows it so that the simulation and the queries see it.
class PxController
{
public:
    void release();
    PxControllerShapeType::Enum getType() const { return PxControllerShapeType::eCAPSULE; }
    PxControllerManager& getManager() const { return *m_Manager; }

    // A non-finite displacement is refused and moves nothing. Not while the scene simulates.
    PxControllerCollisionFlags move(const PxVec3& disp, PxReal minDist, PxReal elapsedTime,
                                    const PxControllerFilters& filters);
    bool setPosition(const PxExtendedVec3& position);
    const PxExtendedVec3& getPosition() const { return m_Position; }
    // The next move looks at its surroundings afresh.
    void invalidateCache() { m_GroundKnown = false; }
    PxRigidDynamic* getActor() const { return m_Actor; }
    void* getUserData() const { return m_UserData; }
    void setUserData(void* userData) { m_UserData = userData; }

    bool setRadius(PxReal radius);
    PxReal getRadius() const { return m_Radius; }
    bool setHeight(PxReal height);
    PxReal getHeight() const { return m_Height; }
    PxReal getContactOffset() const { return m_ContactOffset; }
    PxReal getStepOffset() const { return m_StepOffset; }
    PxReal getSlopeLimit() const { return m_SlopeLimit; }
    PxCapsuleClimbingMode::Enum getClimbingMode() const { return m_ClimbingMode; }
    PxControllerNonWalkableMode::Enum getNonWalkableMode() const { return m_NonWalkableMode; }
    PxUserControllerHitReport* getReportCallback() const { return m_Report; }

    // The kit's own.
    static PxController* create(PxControllerManager& manager, const PxCapsuleControllerDesc& desc);
    void destroy();
    // The elapsed time the last move was given.
    PxReal getLastElapsedTime() const { return m_LastElapsedTime; }

private:
    struct SweepHit;
    class SweepCallback;

    PxController() = default;
    // Casts the capsule along the displacement from the position: false when nothing is in the way.
    bool sweep(const PxVec3& from, const PxVec3& disp, const PxControllerFilters& filters, SweepHit& hit) const;
    // Sweeps and slides along what is hit, up to a few times; flattening the normals keeps the
    // motion level. Answers whether anything was hit.
    // Every hit goes to the list; they are reported once the move is settled.
    bool slide(PxVec3& position, PxVec3 disp, PxReal minDist, bool level, const PxControllerFilters& filters,
               detail::Vector<SweepHit>& hits) const;
    // One try of the three passes; steepLanding says the down pass ended a step on steep ground.
    PxControllerCollisionFlags moveOnce(PxVec3& position, const PxVec3& disp, PxReal minDist, PxReal stepOffset,
                                        const PxControllerFilters& filters, detail::Vector<SweepHit>& hits,
                                        bool& steepLanding) const;
    // Whether the surface under the hit point may be walked on (its own face, not the contact's
    // normal, which a corner tilts).
    bool isWalkable(const SweepHit& hit, const PxVec3& capsuleCentre) const;
    bool standsOnGround(const PxVec3& position, const PxControllerFilters& filters) const;
    void report(const SweepHit& hit) const;
    bool rebuildShapes();
    void placeActor();

    PxControllerManager* m_Manager = nullptr;
    PxRigidDynamic* m_Actor = nullptr;
    btCapsuleShape* m_SweepShape = nullptr;
    PxExtendedVec3 m_Position;
    PxReal m_Radius = 0;
    PxReal m_Height = 0;
    PxReal m_ContactOffset = 0;
    PxReal m_StepOffset = 0;
    PxReal m_SlopeLimit = 0;
    PxReal m_Density = 0;
    PxReal m_ScaleCoeff = 0;
    PxCapsuleClimbingMode::Enum m_ClimbingMode = PxCapsuleClimbingMode::eEASY;
    PxControllerNonWalkableMode::Enum m_NonWalkableMode = PxControllerNonWalkableMode::ePREVENT_CLIMBING;
    PxUserControllerHitReport* m_Report = nullptr;
    void* m_UserData = nullptr;
    PxReal m_LastElapsedTime = 0;
    // Whether the last move ended on walkable ground: only then does a move step up.
    bool m_GroundKnown = false;
    bool m_OnGround = false;
};

// The controllers of one scene.
class PxControllerManager
{
public:
    void release();
    PxScene& getScene() const { return *m_Scene; }
    PxU32 getNbControllers() const { return PxU32(m_Controllers.size()); }
    PxController* getController(PxU32 index) const { return index < m_Controllers.size() ? m_Controllers[index] : nullptr; }
    // Null, with an error, for an invalid description.
    PxController* createController(const PxControllerDesc& desc);

    // The kit's own.
    PxController* findController(const PxRigidActor& actor) const;
    void forgetController(PxController& controller);

private:
    friend PxControllerManager* PxCreateControllerManager(PxScene& scene);
    explicit PxControllerManager(PxScene& scene) : m_Scene(&scene) {}

    PxScene* m_Scene;
    detail::Vector<PxController*> m_Controllers;
};

// One manager per scene; releasing the scene first is the caller's fault.
PxControllerManager* PxCreateControllerManager(PxScene& scene);
} // namespace physkit
