#include "Runtime/Physics/PhysicsModule.h"

#include "Kits/PhysicsKit/PxMeshes.h"
#include "Kits/PhysicsKit/PxPhysics.h"
#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Runtime/Core/EngineModuleCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Collision.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
PhysicsModule* g_PhysicsModule = nullptr;

void PhysicsModuleStage() {}

struct PhysicsModuleRegistration
{
    PhysicsModuleRegistration() { GetEngineModuleCallbacks().preparation.Register(&RegisterPhysicsModuleCallbacks); }
} s_PhysicsModuleRegistration;
} // namespace

void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetRigidbodyState(Rigidbody& body, RigidbodyState& state)
{
    state.position = body.GetPosition();
    state.rotation = body.GetRotation();
    state.velocity = body.GetVelocity();
    state.angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidbodyVelocity(Rigidbody& body)
{
    return body.GetVelocity();
}

Vector3f PhysicsModule::GetGravity() const
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetGravity() : Vector3f::zero;
}

void PhysicsModule::SetCapsuleHeight(Tovra::Component& capsuleCollider, float height)
{
    if (auto* capsule = dynamic_cast<CapsuleCollider*>(&capsuleCollider))
        capsule->SetHeight(height);
}

ScriptingObjectPtr PhysicsModule::CreateScriptingCollision(const Collision& collision)
{
    return ::CreateScriptingCollision(collision);
}

int PhysicsModule::GetColliderMaterial(Collider& collider)
{
    return collider.GetMaterial().GetInstanceID();
}

int PhysicsModule::GetMeshColliderMesh(Tovra::Component& meshCollider)
{
    auto* collider = dynamic_cast<MeshCollider*>(&meshCollider);
    return collider != nullptr ? collider->GetSharedMesh().GetInstanceID() : 0;
}

void* PhysicsModule::CreateCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags)
{
    return ::CreateCollisionMesh(mesh, convex, matrix, transformFlags);
}

bool PhysicsModule::CookCollisionMeshToBuffer(Mesh& mesh, bool convex, int targetPlatform,
                                              dynamic_array<uint8_t>& bytes)
{
    return ::CookCollisionMeshToBuffer(mesh, convex, targetPlatform, bytes);
}

void PhysicsModule::ReleaseTriangleMesh(void* triangleMesh)
{
    physkit::PxPhysics* physics = PhysicsManager::GetKitPhysics();
    auto* mesh = static_cast<physkit::PxTriangleMesh*>(triangleMesh);
    if (physics != nullptr && physics->hasTriangleMesh(mesh))
        mesh->release();
}

void PhysicsModule::ReleaseConvexMesh(void* convexMesh)
{
    physkit::PxPhysics* physics = PhysicsManager::GetKitPhysics();
    auto* mesh = static_cast<physkit::PxConvexMesh*>(convexMesh);
    if (physics != nullptr && physics->hasConvexMesh(mesh))
        mesh->release();
}

void* PhysicsModule::CreateMeshFromCookedData(bool convex, const void* bytes, size_t size)
{
    return ::CreateMeshFromCookedData(convex, bytes, size);
}

void PhysicsModule::UpdateCloth(void* cloth, void* vertices, void* normals, void* tangents, int stride, bool firstTime)
{
    Cloth& target = *static_cast<Cloth*>(cloth);
    target.UpdateFromSkinnedMesh(vertices, normals, tangents, stride);
    if (firstTime)
        target.WriteBackToSkinnedMesh();
}

bool PhysicsModule::GetClothWorldBounds(void* cloth, AABB& bounds)
{
    const Cloth& source = *static_cast<const Cloth*>(cloth);
    if (source.GetKitCloth() == nullptr)
        return false;
    bounds = AABB(source.GetBoundsCenter(), source.GetBoundsExtent());
    return true;
}

void PhysicsModule::ReleaseKitObject(void* kitObject)
{
    if (kitObject != nullptr)
        static_cast<physkit::PxRigidActor*>(kitObject)->release();
}

void* PhysicsModule::CreateKitObject(const Vector3f& position)
{
    physkit::PxPhysics* physics = PhysicsManager::GetKitPhysics();
    return physics != nullptr ? physics->createRigidStatic(physkit::PxTransform(ToPx(position))) : nullptr;
}

void PhysicsModule::FreeCookedData(void* block)
{
    ::operator delete(block);
}

void RegisterPhysicsModuleCallbacks(EngineModuleCallbacks& callbacks)
{
    callbacks.initialize.Register(&CreatePhysicsModule);
    callbacks.shutdown.Register(&DestroyPhysicsModule);
    callbacks.stage.Register(&PhysicsModuleStage);
}

void CreatePhysicsModule()
{
    if (g_PhysicsModule != nullptr)
        return;
    g_PhysicsModule = NewObjectWithLabel<PhysicsModule>(kMemPhysics);
    SetPhysicsModule(g_PhysicsModule);
}

void DestroyPhysicsModule()
{
    if (GetPhysicsModule() == g_PhysicsModule)
        SetPhysicsModule(nullptr);
    DeleteObjectWithLabel(g_PhysicsModule, kMemPhysics);
    g_PhysicsModule = nullptr;
}
