#pragma once
#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxDeletionListener.h"
#include "Kits/PhysicsKit/PxGeometry.h"
#include "Kits/PhysicsKit/PxFiltering.h"
#include "Kits/PhysicsKit/PxMath.h"
#include "Kits/PhysicsKit/PxQuery.h"

class btCapsuleShape;
class btCollisionObject;
class btCollisionShape;

namespace physkit
{
class PxControllerManager;
class PxMaterial;
class PxRigidDynamic;
class PxScene;
class PxShape;
class PxRigidActor;
class PxController;
class PxObstacleContext;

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

// A shape that is no actor's, placed for the controllers of one manager alone: a box, or a
// capsule lying along its local X (as capsule geometry does), at a double-precision position.
class PxObstacle
{
public:
    PxGeometryType::Enum getType() const { return mType; }
    void* mUserData = nullptr;
    PxExtendedVec3 mPos;
    PxQuat mRot;

protected:
    explicit PxObstacle(PxGeometryType::Enum type) : mType(type) {}
    PxGeometryType::Enum mType;
};

class PxBoxObstacle : public PxObstacle
{
public:
    PxBoxObstacle() : PxObstacle(PxGeometryType::eBOX) {}
    PxVec3 mHalfExtents;
};

class PxCapsuleObstacle : public PxObstacle
{
public:
    PxCapsuleObstacle() : PxObstacle(PxGeometryType::eCAPSULE) {}
    PxReal mHalfHeight = 0;
    PxReal mRadius = 0;
};

typedef PxU32 ObstacleHandle;
constexpr ObstacleHandle INVALID_OBSTACLE_HANDLE = 0xFFFFFFFFu;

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

// How a controller treats what it stands on: it rides along when the thing moves (unless the host
// carries it itself), and it slides off it rather than standing.
struct PxControllerBehaviorFlag
{
    enum Enum : uint8_t
    {
        eCCT_CAN_RIDE_ON_OBJECT = 1 << 0,
        eCCT_SLIDE = 1 << 1,
        eCCT_USER_DEFINED_RIDE = 1 << 2,
    };
};
typedef uint8_t PxControllerBehaviorFlags;

// Asked, when a move ends standing on something, how the controller treats it; without one, it
// neither rides nor slides.
class PxControllerBehaviorCallback
{
public:
    virtual PxControllerBehaviorFlags getBehaviorFlags(const PxShape& shape, const PxRigidActor& actor) = 0;
    virtual PxControllerBehaviorFlags getBehaviorFlags(const PxController& controller) = 0;
    virtual PxControllerBehaviorFlags getBehaviorFlags(const PxObstacle& obstacle) = 0;

protected:
    virtual ~PxControllerBehaviorCallback() = default;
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
    // Above 0, walls of this height stand on the edges of the steep (not walkable, upward-facing)
    // triangles of the triangle meshes around the controller: they stop it without being
    // reported. maxJumpHeight reaches the search for such triangles that far below the controller,
    // so that it cannot jump over the walls of a slope below it.
    PxReal invisibleWallHeight = 0;
    PxReal maxJumpHeight = 0;
    // The skin kept between the controller and what it touches.
    PxReal contactOffset = 0.1f;
    PxReal stepOffset = 0.5f;
    // Of the kinematic actor that stands for the controller in the simulation.
    PxReal density = 10;
    // The kinematic actor's size relative to the controller's.
    PxReal scaleCoeff = 0.8f;
    // The static actors around a move are gathered in its volume grown by this factor (at least 1)
    // about its centre and kept for the next moves that stay inside it (with the deletion listener
    // only); a cache invalidation, a static actor added, removed, moved or reshaped, and a release
    // gather them again.
    PxReal volumeGrowth = 1.5f;
    PxUserControllerHitReport* reportCallback = nullptr;
    PxControllerBehaviorCallback* behaviorCallback = nullptr;
    // The manager hears of released actors and shapes and drops what its controllers keep of them:
    // without it a controller keeps nothing from one move to the next (no surroundings, no riding).
    bool registerDeletionListener = true;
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

    // A non-finite displacement is refused and moves nothing. Not while the scene simulates. The
    // obstacles (of this controller's manager) block the move as shapes do.
    PxControllerCollisionFlags move(const PxVec3& disp, PxReal minDist, PxReal elapsedTime,
                                    const PxControllerFilters& filters, const PxObstacleContext* obstacles = nullptr);
    bool setPosition(const PxExtendedVec3& position);
    const PxExtendedVec3& getPosition() const { return m_Position; }
    // The next move looks at its surroundings afresh.
    void invalidateCache();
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
    // Moves that gathered their surroundings afresh, and those that took them from the cache.
    PxU32 getSurroundingsQueries() const { return m_SurroundingsQueries; }
    PxU32 getCachedMoves() const { return m_CachedMoves; }
    PxU32 getInvisibleWallCount() const { return PxU32(m_Walls.size()); }
    // Told by the manager: an actor or shape is released, or an obstacle of the context removed.
    void forgetReleased(const void* object);
    void forgetObstacle(const PxObstacleContext& context, ObstacleHandle handle);

private:
    struct SweepHit;
    class SweepCallback;
    struct Bounds
    {
        PxVec3 min, max;
        bool contains(const Bounds& other) const;
        bool overlaps(const Bounds& other) const;
    };
    // A Bullet object the kit owns for a move or a cache: an obstacle's or an invisible wall.
    struct OwnedObject
    {
        btCollisionObject* object = nullptr;
        btCollisionShape* shape = nullptr;
        const PxObstacle* obstacle = nullptr;
        ObstacleHandle handle = INVALID_OBSTACLE_HANDLE;
    };
    // What a move ended standing on, for riding.
    struct Ground
    {
        PxRigidActor* actor = nullptr;
        PxShape* shape = nullptr;
        PxController* controller = nullptr;
        const PxObstacleContext* context = nullptr;
        ObstacleHandle obstacle = INVALID_OBSTACLE_HANDLE;
        PxTransform pose; // the actor's or obstacle's, or the controller's position
        PxControllerBehaviorFlags flags = 0;
    };

    PxController() = default;
    // Casts the capsule along the displacement from the position: false when nothing is in the way.
    bool sweep(const PxVec3& from, const PxVec3& disp, const PxControllerFilters& filters, SweepHit& hit) const;
    // Where the sweeps of a move may reach from `from`.
    Bounds moveVolume(const PxVec3& from, const PxVec3& disp) const;
    // The static bodies (and walls) around the move, from the cache when it holds the volume.
    void gatherSurroundings(const Bounds& volume);
    void dropSurroundings();
    void buildWalls(const Bounds& volume);
    void gatherObstacles(const PxObstacleContext* obstacles, const Bounds& volume);
    void dropObstacles();
    // Where riding the ground carries the controller, from the ground's motion since the last move.
    PxVec3 rideDisplacement(const PxObstacleContext* obstacles) const;
    void rememberGround(const SweepHit* landing, const PxObstacleContext* obstacles);
    PxControllerBehaviorFlags behaviorOf(const SweepHit& hit) const;
    // Sweeps and slides along what is hit, up to a few times; flattening the normals keeps the
    // motion level. Answers whether anything was hit.
    // Every hit goes to the list; they are reported once the move is settled.
    bool slide(PxVec3& position, PxVec3 disp, PxReal minDist, bool level, const PxControllerFilters& filters,
               detail::Vector<SweepHit>& hits) const;
    // One try of the three passes; steepLanding says the down pass ended a step on steep ground.
    PxControllerCollisionFlags moveOnce(PxVec3& position, const PxVec3& disp, PxReal minDist, PxReal stepOffset,
                                        bool forceSliding, const PxControllerFilters& filters,
                                        detail::Vector<SweepHit>& hits, bool& steepLanding, int& landing) const;
    // Whether the surface under the hit point may be walked on (its own face, not the contact's
    // normal, which a corner tilts).
    bool isWalkable(const SweepHit& hit, const PxVec3& capsuleCentre) const;
    bool standsOnGround(const PxVec3& position, const PxControllerFilters& filters, SweepHit* ground = nullptr) const;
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
    PxReal m_VolumeGrowth = 1.5f;
    PxReal m_InvisibleWallHeight = 0;
    PxReal m_MaxJumpHeight = 0;
    bool m_KeepsReferences = true;
    PxControllerBehaviorCallback* m_Behavior = nullptr;
    // The cached surroundings: the volume, the scene's static generation it was gathered at, the
    // static bodies in it and the invisible walls of its steep triangles.
    bool m_SurroundingsKnown = false;
    Bounds m_SurroundingsVolume;
    PxU32 m_SurroundingsGeneration = 0;
    detail::Vector<const btCollisionObject*> m_Statics;
    detail::Vector<OwnedObject> m_Walls;
    // The obstacles and the moving actors' bodies around the move under way.
    detail::Vector<OwnedObject> m_Obstacles;
    detail::Vector<const btCollisionObject*> m_Movers;
    PxU32 m_SurroundingsQueries = 0;
    PxU32 m_CachedMoves = 0;
    Ground m_Ground;
    PxCapsuleClimbingMode::Enum m_ClimbingMode = PxCapsuleClimbingMode::eEASY;
    PxControllerNonWalkableMode::Enum m_NonWalkableMode = PxControllerNonWalkableMode::ePREVENT_CLIMBING;
    PxUserControllerHitReport* m_Report = nullptr;
    void* m_UserData = nullptr;
    PxReal m_LastElapsedTime = 0;
    // Whether the last move ended on walkable ground: only then does a move step up.
    bool m_GroundKnown = false;
    bool m_OnGround = false;
};

// The obstacles of one manager's controllers: each added obstacle gets a handle, kept until it is
// removed. Removing one that a controller stands on stops it riding it.
class PxObstacleContext
{
public:
    void release();
    PxControllerManager& getControllerManager() const { return *m_Manager; }
    // INVALID_OBSTACLE_HANDLE, with an error, for a shape other than a box or capsule or for
    // non-finite or negative sizes.
    ObstacleHandle addObstacle(const PxObstacle& obstacle);
    bool removeObstacle(ObstacleHandle handle);
    // Of the same type as the one it replaces.
    bool updateObstacle(ObstacleHandle handle, const PxObstacle& obstacle);
    PxU32 getNbObstacles() const { return PxU32(m_Entries.size()); }
    const PxObstacle* getObstacle(PxU32 index) const;
    const PxObstacle* getObstacleByHandle(ObstacleHandle handle) const;
    ObstacleHandle getHandle(PxU32 index) const;

private:
    friend class PxControllerManager;
    struct Entry
    {
        ObstacleHandle handle;
        PxGeometryType::Enum type;
        PxBoxObstacle box;
        PxCapsuleObstacle capsule;
        const PxObstacle& get() const
        {
            return type == PxGeometryType::eBOX ? static_cast<const PxObstacle&>(box) : capsule;
        }
    };
    explicit PxObstacleContext(PxControllerManager& manager) : m_Manager(&manager) {}
    static bool isValidObstacle(const PxObstacle& obstacle);
    Entry* find(ObstacleHandle handle);

    PxControllerManager* m_Manager;
    detail::Vector<Entry> m_Entries;
    ObstacleHandle m_NextHandle = 0;
};

// The controllers of one scene.
class PxControllerManager
{
public:
    void release();
    PxObstacleContext* createObstacleContext();
    PxU32 getNbObstacleContexts() const { return PxU32(m_Contexts.size()); }
    PxScene& getScene() const { return *m_Scene; }
    PxU32 getNbControllers() const { return PxU32(m_Controllers.size()); }
    PxController* getController(PxU32 index) const { return index < m_Controllers.size() ? m_Controllers[index] : nullptr; }
    // Null, with an error, for an invalid description.
    PxController* createController(const PxControllerDesc& desc);

    // The kit's own.
    PxController* findController(const PxRigidActor& actor) const;
    bool ownsController(const PxController* controller) const;
    void forgetController(PxController& controller);
    void forgetObstacleContext(PxObstacleContext& context);
    void obstacleRemoved(const PxObstacleContext& context, ObstacleHandle handle);
    // Registers the manager's deletion listener with the physics (once).
    void listenForReleases();
    bool listensForReleases() const { return m_Listening; }

private:
    friend PxControllerManager* PxCreateControllerManager(PxScene& scene);
    explicit PxControllerManager(PxScene& scene) : m_Scene(&scene), m_Listener(*this) {}

    struct ReleaseListener : PxDeletionListener
    {
        explicit ReleaseListener(PxControllerManager& manager) : m_Manager(manager) {}
        void onRelease(const void* observed, void* userData, PxDeletionEventFlag::Enum event) override;
        PxControllerManager& m_Manager;
    };

    PxScene* m_Scene;
    detail::Vector<PxController*> m_Controllers;
    detail::Vector<PxObstacleContext*> m_Contexts;
    ReleaseListener m_Listener;
    bool m_Listening = false;
};

// One manager per scene; releasing the scene first is the caller's fault.
PxControllerManager* PxCreateControllerManager(PxScene& scene);
} // namespace physkit
