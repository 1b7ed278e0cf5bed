#pragma once
#include "Runtime/Settings/ModuleInterfaces.h"

struct EngineModuleCallbacks;

// The engine's IPhysics: stateless glue from the rest of the engine to the 3D physics. Made and
// freed by the engine-module callbacks; the mesh and cloth operations come with mesh colliders
// and cloth.
class PhysicsModule : public IPhysics
{
public:
    PhysicsModule() = default;
    PhysicsModule(const PhysicsModule&) = delete;
    PhysicsModule& operator=(const PhysicsModule&) = delete;

    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override;
    void GetRigidbodyState(Rigidbody& body, RigidbodyState& state) override;
    Vector3f GetRigidbodyVelocity(Rigidbody& body) override;
    Vector3f GetGravity() const override;
    void SetCapsuleHeight(Tovra::Component& capsuleCollider, float height) override;
    ScriptingObjectPtr CreateScriptingCollision(const Collision& collision) override;
    int GetColliderMaterial(Collider& collider) override;
    void ReleaseKitObject(void* kitObject) override;
    void* CreateKitObject(const Vector3f& position) override;
    void FreeCookedData(void* block) override;
};

// The engine-module callbacks' three functions (registered at static initialisation).
void RegisterPhysicsModuleCallbacks(EngineModuleCallbacks& callbacks);
void CreatePhysicsModule();
void DestroyPhysicsModule();
