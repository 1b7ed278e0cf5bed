// The physics kit's process-wide objects, owned by the physics manager's class functions: the
// foundation, the physics object, the cooking object, the main scene, the controller manager on it,
// the cloth scene and the kit's first material.
#include "Kits/PhysicsKit/PxCloth.h"
#include "Kits/PhysicsKit/PxCooking.h"
#include "Kits/PhysicsKit/PxExtensions.h"
#include "Kits/PhysicsKit/PxFoundation.h"
#include "Kits/PhysicsKit/PxMaterial.h"
#include "Kits/PhysicsKit/PxPhysics.h"
#include "Kits/PhysicsKit/PxScene.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ColliderHandles.h"
#include "Runtime/Physics/ErrorStream.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/PhysicsKitAllocator.h"
#include "Runtime/Physics/PhysicsKitJobDispatcher.h"
#include "Runtime/Physics/PhysicsKitRaycast.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
struct PhysicsKitObjects
{
    physkit::PxFoundation* foundation = nullptr;
    physkit::PxPhysics* physics = nullptr;
    physkit::PxCooking* cooking = nullptr;
    physkit::PxScene* scene = nullptr;
    physkit::PxScene* clothScene = nullptr;
    PhysicsKitRaycast* raycast = nullptr;
};
PhysicsKitObjects gKit;

// Every code but debug warnings (2) and performance warnings (128) reaches the log.
const physkit::PxErrorCode::Enum kKitErrorMask = physkit::PxErrorCode::Enum(0xFFFFFF7D);
const physkit::PxVec3 kSceneGravity(0.0f, -9.81f, 0.0f);

void PhysicsFixedUpdateHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->FixedUpdate();
}

void PhysicsResetInterpolatedTransformsHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ResetInterpolatedTransforms();
}

void PhysicsInterpolateHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->Interpolate();
}

void PhysicsSkinnedClothHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
    {
        manager->UpdateClothScene();
        manager->FinishClothUpdate();
    }
}

physkit::PxCookingParams MakeCookingParams(const physkit::PxTolerancesScale& scale)
{
    physkit::PxCookingParams params(scale);
    params.targetPlatform = physkit::PxPlatform::eARM;
    params.skinWidth = 0.025f * scale.length;
    params.areaTestEpsilon = 0.06f * scale.length * scale.length;
    params.suppressTriangleMeshRemapTable = false;
    params.buildTriangleAdjacencies = false;
    params.meshPreprocessParams = 0;
    params.meshWeldTolerance = 0.0f;
    params.meshCookingHint = physkit::PxMeshCookingHint::eSIM_PERFORMANCE;
    params.meshSizePerformanceTradeOff = 0.55f;
    return params;
}

void InstallPlayerLoopHooks()
{
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.PhysicsFixedUpdate = &PhysicsFixedUpdateHook;
    hooks.PhysicsSyncTransformsFromBodies = &PhysicsResetInterpolatedTransformsHook;
    hooks.PhysicsUpdate = &PhysicsInterpolateHook;
    hooks.PhysicsSkinnedClothUpdate = &PhysicsSkinnedClothHook;
    CallbackArray<CallbackFunction>& unloaded = GetGlobalCallbacks().singleLoadWorldCleanupFinished;
    if (!unloaded.IsRegistered(&PhysicsManager::RecreateSceneIfEmpty))
        unloaded.Register(&PhysicsManager::RecreateSceneIfEmpty);
}
} // namespace

void PhysicsManager::InitializeClass()
{
    InstallPlayerLoopHooks();
    if (gKit.raycast == nullptr)
        gKit.raycast = new PhysicsKitRaycast();
    SetPhysicsKitRaycast(gKit.raycast);
    gKit.foundation =
        physkit::PxCreateFoundation(physkit::PX_PHYSICS_VERSION, GetPhysicsKitAllocator(), GetPhysicsErrorStream());
    if (gKit.foundation == nullptr)
    {
        ErrorString("Couldn't load physics");
        return;
    }
    gKit.foundation->setErrorLevel(kKitErrorMask);

    gKit.physics = physkit::PxCreatePhysics(physkit::PX_PHYSICS_VERSION, *gKit.foundation, physkit::PxTolerancesScale());
    if (gKit.physics == nullptr)
    {
        ErrorString("Couldn't load physics");
        return;
    }
    if (!physkit::PxInitExtensions(*gKit.physics))
        ErrorString("PxInitExtensions failed!");
    gKit.cooking = physkit::PxCreateCooking(physkit::PX_PHYSICS_VERSION, *gKit.foundation,
                                            MakeCookingParams(gKit.physics->getTolerancesScale()));
    CreateScene(false);
    CharacterController::CreateControllerManager();
}

void PhysicsManager::CleanupClass()
{
    GetGlobalCallbacks().singleLoadWorldCleanupFinished.Unregister(&PhysicsManager::RecreateSceneIfEmpty);
    if (GetPhysicsKitRaycast() == gKit.raycast)
        SetPhysicsKitRaycast(nullptr);
    delete gKit.raycast;
    if (gKit.physics != nullptr)
    {
        CharacterController::ReleaseControllerManager();
        ReleaseLoadedKitMaterials();
        ReleaseScene();
        if (gKit.cooking != nullptr)
            gKit.cooking->release();
        physkit::PxCloseExtensions();
        gKit.physics->release();
    }
    if (gKit.foundation != nullptr)
        gKit.foundation->release();
    gKit = PhysicsKitObjects();
    ColliderHandles::ReleaseStorage();
}

physkit::PxPhysics* PhysicsManager::GetKitPhysics()
{
    return gKit.physics;
}

physkit::PxScene* PhysicsManager::GetKitScene()
{
    return gKit.scene;
}

physkit::PxCooking* PhysicsManager::GetKitCooking()
{
    return gKit.cooking;
}

physkit::PxMaterial* PhysicsManager::GetKitDefaultMaterial()
{
    return gKit.physics != nullptr ? GetFirstKitMaterial(*gKit.physics) : nullptr;
}

dynamic_array<Object*> PhysicsManager::ReleaseLoadedKitMaterials()
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::CollectObjectsOfClass(PhysicMaterial::kClassID, materials, 0);
    for (Object* material : materials)
        static_cast<PhysicMaterial*>(material)->ReleaseKitMaterial();
    return materials;
}

void PhysicsManager::CreateScene(bool adaptiveForce)
{
    if (gKit.physics == nullptr)
        return;
    physkit::PxSceneDesc desc(gKit.physics->getTolerancesScale());
    desc.gravity = kSceneGravity;
    desc.filterShader = &PhysicsFilterShader;
    desc.cpuDispatcher = &GetPhysicsKitJobDispatcher();
    desc.flags = physkit::PxSceneFlag::eENABLE_CCD | (adaptiveForce ? physkit::PxSceneFlag::eADAPTIVE_FORCE : 0u);
    gKit.scene = gKit.physics->createScene(desc);
    if (gKit.scene != nullptr)
        gKit.scene->setGravity(kSceneGravity);

    if (physkit::PxMaterial* material = GetKitDefaultMaterial())
    {
        material->setStaticFriction(1.0f);
        material->setDynamicFriction(1.0f);
        material->setRestitution(0.01f);
    }
    else
    {
        gKit.physics->createMaterial(1.0f, 1.0f, 0.01f);
    }
}

physkit::PxScene* PhysicsManager::GetClothScene()
{
    if (gKit.clothScene != nullptr || gKit.physics == nullptr)
        return gKit.clothScene;
    physkit::PxSceneDesc desc(gKit.physics->getTolerancesScale());
    PhysicsManager* manager = GetPhysicsManagerPtr();
    desc.gravity = ToPx(manager != nullptr ? manager->GetGravity() : FromPx(kSceneGravity));
    desc.filterShader = &physkit::PxDefaultSimulationFilterShader;
    desc.cpuDispatcher = &GetPhysicsKitJobDispatcher();
    desc.flags = 0;
    gKit.clothScene = gKit.physics->createScene(desc);
    return gKit.clothScene;
}

physkit::PxScene* PhysicsManager::FindClothScene()
{
    return gKit.clothScene;
}

void PhysicsManager::ReleaseClothScene()
{
    if (gKit.clothScene == nullptr)
        return;
    gKit.clothScene->fetchResults(false);
    // The owners give their kit cloths up rather than keep cloths of a scene that is gone.
    while (gKit.clothScene->getNbActors(physkit::PxActorTypeFlag::eCLOTH) > 0)
    {
        physkit::PxCloth* cloth = nullptr;
        gKit.clothScene->getCloths(&cloth, 1);
        if (Cloth* owner = static_cast<Cloth*>(cloth->userData))
            owner->ReleaseKitCloth();
        else
            cloth->release();
    }
    gKit.clothScene->release();
    gKit.clothScene = nullptr;
}

void PhysicsManager::ReleaseScene()
{
    ReleaseClothScene();
    if (gKit.scene == nullptr)
        return;
    gKit.scene->release();
    gKit.scene = nullptr;
}

void PhysicsManager::RecreateSceneIfEmpty()
{
    if (gKit.scene == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr)
        manager->ClearTriggerPairs();
    gKit.scene->fetchResults(true);
    const physkit::PxActorTypeFlags bodies = physkit::PxActorTypeFlag::eRIGID_DYNAMIC | physkit::PxActorTypeFlag::eRIGID_STATIC;
    if (gKit.scene->getNbActors(bodies) > 0)
        return;
    const dynamic_array<Object*> materials = ReleaseLoadedKitMaterials();
    // The controller manager works through its scene until it is released, so it goes first.
    const bool controllers = CharacterController::GetControllerManager() != nullptr;
    CharacterController::ReleaseControllerManager();
    ReleaseScene();
    CreateScene(manager != nullptr && manager->m_EnableAdaptiveForce);
    if (controllers)
        CharacterController::CreateControllerManager();
    if (manager == nullptr || gKit.scene == nullptr)
        return;
    gKit.scene->setSimulationEventCallback(manager);
    for (Object* material : materials)
        material->AwakeAfterLoad(0);
    manager->AwakeAfterLoad(0);
}
