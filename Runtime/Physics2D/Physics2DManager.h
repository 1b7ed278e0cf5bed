#pragma once
#include <cstdint>
#include <unordered_set>

#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Physics2D/Physics2DComponents.h"
#include "Runtime/Settings/ModuleInterfaces.h"

struct EngineModuleCallbacks;
class Collider2D;

// The 2D physics module: the world step once per fixed step (poses written back parents first,
// per-step components, joint break checks, contact reports) and the interpolation of bodies
// between steps; the core's 2D queries and the managed form of a contact report. It keeps
// the lists of what the step serves; the world itself is Physics2DWorld's.
class Physics2DManager : public IPhysics2D
{
public:
    enum { kDepthListCount = 64 };

    Physics2DManager();
    Physics2DManager(const Physics2DManager&) = delete;
    Physics2DManager& operator=(const Physics2DManager&) = delete;

    void FixedUpdate() override;
    void Interpolate() override;
    ScriptingObjectPtr ConvertContactToCollision(const ContactRecord2D& report) override;
    bool Raycast(const Ray& ray, float distance, uint32_t layerMask, RaycastHit2D& hit) const override;
    Tovra::GameObject* GetRaycastHitGameObject(const RaycastHit2D& hit) const override;
    // The particles' 2D collision: at most one hit per segment, at most `limit` in all.
    int CircleCastSegments(const dynamic_array<CircleCastSegment2D>& segments, CircleCastHit2D* hits,
                           uint32_t layerMask, int limit) const override;

    // Sets or clears, for every collider class, whether "OnTransformChanged" is handled.
    void SetColliderTransformMessages(bool on);
    bool GetColliderTransformMessages() const { return m_ColliderTransformMessages; }

    // A body joins the list of its hierarchy depth (deeper ones share the last); an interpolating
    // body also the interpolation list.
    void AddBody(Rigidbody2DBase& body, int depth);
    void AddInterpolatedBody(Rigidbody2DBase& body) { m_InterpolatedBodies.push_back(body.interpolationNode); }
    void AddJoint(Joint2DBase& joint) { m_Joints.push_back(joint.jointNode); }
    void AddStepComponent(Physics2DStepComponent& component) { m_StepComponents.push_back(component.stepNode); }
    const List<Rigidbody2DBase>& GetInterpolatedBodies() const { return m_InterpolatedBodies; }

    // Pairs of colliders that never collide, whatever their layers. The contact filter asks; a
    // collider that is deactivated leaves every pair it was in. Nothing in the engine adds a pair:
    // only the set's own insertion does.
    void AddIgnoredPair(const Collider2D& a, const Collider2D& b);
    bool IsIgnoredPair(const Collider2D& a, const Collider2D& b) const;
    void RemoveIgnoredPairsOf(const Collider2D& collider);
    size_t GetIgnoredPairCount() const { return m_IgnoredPairs.size(); }

private:
    // The two instance identifiers, the lower in the high word.
    static uint64_t IgnoredPairKey(const Collider2D& a, const Collider2D& b);

    void WriteBodyPoses(bool firstStep);
    void CheckJointBreaks(float deltaTime);

    List<Rigidbody2DBase> m_Bodies[kDepthListCount];
    List<Physics2DStepComponent> m_StepComponents;
    List<Joint2DBase> m_Joints;
    List<Rigidbody2DBase> m_InterpolatedBodies;
    dynamic_array<int> m_ColliderClassIDs;
    std::unordered_set<uint64_t> m_IgnoredPairs;
    bool m_ColliderTransformMessages = true;
    bool m_FirstStep = true;
};

// The module slot's manager as this class; null when the slot is empty.
Physics2DManager* GetPhysics2DManagerImpl();

// The engine-module callbacks' three functions (registered at static initialisation).
void RegisterPhysics2DModuleCallbacks(EngineModuleCallbacks& callbacks);
void CreatePhysics2DManager();
void DestroyPhysics2DManager();
