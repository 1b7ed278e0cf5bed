// Hostile stored forms of the physics manager (versions 1 and 2), the box collider (1 and 2), the
// capsule collider, the rigidbody (1 and 2), the character controller (1 and 2) and the mesh
// collider (2), the physic material and the cloth through the stored-object readers. The first byte picks the class; what
// loads must hold only values the physics can be given.
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

namespace
{
bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    if (size < 1) return 0;
    switch (bytes[0] % 8)
    {
    case 0:
        return FuzzStoredObject<PhysicsManager>(bytes + 1, size - 1, "PhysicsManager", 2, [](PhysicsManager& manager) {
            if (!IsFinite(manager.GetGravity()) || !(manager.GetDefaultContactOffset() > 0.0f) ||
                manager.GetSolverIterationCount() < 1 || manager.GetSolverIterationCount() > 100 ||
                !(manager.GetBounceThreshold() >= 0.0f))
                std::abort();
        });
    case 1:
        return FuzzStoredObject<BoxCollider>(bytes + 1, size - 1, "BoxCollider", 2, [](BoxCollider& box) {
            if (!IsFinite(box.GetSize()) || !IsFinite(box.GetCenter())) std::abort();
        });
    case 3:
        return FuzzStoredObject<Rigidbody>(bytes + 1, size - 1, "Rigidbody", 2, [](Rigidbody& body) {
            if (!(body.GetMass() >= 1e-7f && body.GetMass() <= 1e9f) || !std::isfinite(body.GetDrag()) ||
                !std::isfinite(body.GetAngularDrag()))
                std::abort();
        });
    case 4:
        return FuzzStoredObject<CharacterController>(
            bytes + 1, size - 1, "CharacterController", 2, [](CharacterController& controller) {
                if (!std::isfinite(controller.GetRadius()) || !std::isfinite(controller.GetHeight()) ||
                    !std::isfinite(controller.GetSlopeLimit()) || !std::isfinite(controller.GetStepOffset()) ||
                    !std::isfinite(controller.GetSkinWidth()) || !std::isfinite(controller.GetMinMoveDistance()) ||
                    !IsFinite(controller.GetCenter()))
                    std::abort();
            });
    case 5:
        // Loading alone makes no shape: that waits for a game object.
        return FuzzStoredObject<MeshCollider>(bytes + 1, size - 1, "MeshCollider", 2, [](MeshCollider& collider) {
            if (collider.GetShape() != nullptr || collider.UsesSharedKitMesh()) std::abort();
        });
    case 6:
        return FuzzStoredObject<PhysicMaterial>(bytes + 1, size - 1, "PhysicMaterial", 1, [](PhysicMaterial& material) {
            if (!(material.dynamicFriction >= 0.0f) || !(material.staticFriction >= 0.0f) ||
                !std::isfinite(material.dynamicFriction) || !std::isfinite(material.staticFriction) ||
                !(material.bounciness >= 0.0f && material.bounciness <= 1.0f) || material.frictionCombine < 0 ||
                material.frictionCombine > 3 || material.bounceCombine < 0 || material.bounceCombine > 3)
                std::abort();
        });
    case 7:
        // Loading alone builds no kit cloth: that waits for a game object.
        return FuzzStoredObject<Cloth>(bytes + 1, size - 1, "Cloth", 1, [](Cloth& cloth) {
            const auto unit = [](float v) { return v >= 0.0f && v <= 1.0f; };
            if (!unit(cloth.GetStretchingStiffness()) || !unit(cloth.GetBendingStiffness()) || !unit(cloth.GetDamping()) ||
                !unit(cloth.GetFriction()) || !(cloth.GetCollisionMassScale() >= 0.0f) ||
                !std::isfinite(cloth.GetCollisionMassScale()) || cloth.GetSolverFrequency() < 1 ||
                !(cloth.GetSleepThreshold() >= 0.0f) || !std::isfinite(cloth.GetSleepThreshold()) ||
                cloth.GetKitCloth() != nullptr)
                std::abort();
            for (const ClothSkinningCoefficient& c : cloth.GetCoefficients())
                if (!(c.maxDistance >= 0.0f && c.maxDistance <= FLT_MAX) ||
                    !(c.collisionSphereDistance >= 0.0f && c.collisionSphereDistance <= FLT_MAX))
                    std::abort();
        });
    default:
        return FuzzStoredObject<CapsuleCollider>(bytes + 1, size - 1, "CapsuleCollider", 1,
                                                 [](CapsuleCollider& capsule) {
                                                     if (!std::isfinite(capsule.GetRadius()) ||
                                                         !std::isfinite(capsule.GetHeight()) ||
                                                         !IsFinite(capsule.GetCenter()) || capsule.GetDirection() < 0 ||
                                                         capsule.GetDirection() > 2)
                                                         std::abort();
                                                 });
    }
}
