#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Player/CreatePrimitive.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/BuiltinPrimitiveServices.h"
#include "Runtime/Settings/ModuleInterfaces.h"

namespace
{
enum ColliderTreatment
{
    kColliderAsCreated,
    kColliderCapsuleHeight,
    kColliderResetAndAwake,
};

struct PrimitiveDescription
{
    const char* name;
    const char* collider;
    const char* mesh;
    ColliderTreatment treatment;
};

const PrimitiveDescription kPrimitives[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx", kColliderAsCreated},
    {"Capsule", "CapsuleCollider", "New-Capsule.fbx", kColliderCapsuleHeight},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx", kColliderCapsuleHeight},
    {"Cube", "BoxCollider", "Cube.fbx", kColliderResetAndAwake},
    {"Plane", "MeshCollider", "New-Plane.fbx", kColliderResetAndAwake},
    {"Quad", "MeshCollider", "Quad.fbx", kColliderResetAndAwake},
};
} // namespace

GameObject* CreatePrimitive(int type)
{
    if (type < kPrimitiveSphere || type > kPrimitiveQuad)
        return nullptr;
    const PrimitiveDescription& primitive = kPrimitives[type];
    const BuiltinPrimitiveServices& services = GetBuiltinPrimitiveServices();

    GameObject* gameObject = CreateGameObject(primitive.name, "MeshFilter", primitive.collider, "MeshRenderer", nullptr);
    if (gameObject == nullptr)
        return nullptr;

    Component* meshFilter = gameObject->QueryComponentExactClassID(kMeshFilterClassID);
    if (meshFilter != nullptr && services.setMesh != nullptr && services.getBuiltinResource != nullptr)
        services.setMesh(*meshFilter, services.getBuiltinResource(kMeshClassID, primitive.mesh));

    // After the mesh: a reset collider takes its size or mesh from it.
    if (Component* collider = gameObject->QueryComponentDerivedFrom(kColliderClassID))
    {
        if (primitive.treatment == kColliderCapsuleHeight)
        {
            if (IPhysics* physics = GetPhysicsModule())
                physics->SetCapsuleHeight(*collider, 2.0f);
        }
        else if (primitive.treatment == kColliderResetAndAwake)
        {
            ResetAndAwake(*collider);
        }
    }

    Component* renderer = gameObject->QueryComponentDerivedFrom(kRendererClassID);
    if (renderer != nullptr && services.getDefaultMaterial != nullptr && services.setMaterial != nullptr)
    {
        if (services.setMaterialCount != nullptr)
            services.setMaterialCount(*renderer, 1);
        services.setMaterial(*renderer, services.getDefaultMaterial(), 0);
    }
    return gameObject;
}
