#pragma once
#include "Runtime/Settings/ModuleInterfaces.h"

struct EngineModuleCallbacks;

// The engine's IPhysics: stateless glue from the rest of the engine to the 3D physics. Made and
// freed by the engine-module callbacks.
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
    int GetMeshColliderMesh(Tovra::Component& meshCollider) override;
    void* CreateCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags) override;
    bool CookCollisionMeshToBuffer(Mesh& mesh, bool convex, int targetPlatform, dynamic_array<uint8_t>& bytes) override;
    // The cloth is a Cloth component; the first hand-over writes its vertices back at once.
    void UpdateCloth(void* cloth, void* vertices, void* normals, void* tangents, int stride, bool firstTime) override;
    bool GetClothWorldBounds(void* cloth, AABB& bounds) override;
    void ReleaseKitObject(void* kitObject) override;
    void* CreateKitObject(const Vector3f& position) override;
    // Kit meshes are released only while the kit that made them runs.
    void ReleaseTriangleMesh(void* triangleMesh) override;
    void ReleaseConvexMesh(void* convexMesh) override;
    void* CreateMeshFromCookedData(bool convex, const void* bytes, size_t size) override;
    void FreeCookedData(void* block) override;
};

// The engine-module callbacks' three functions (registered at static initialisation).
void RegisterPhysicsModuleCallbacks(EngineModuleCallbacks& callbacks);
void CreatePhysicsModule();
void DestroyPhysicsModule();
