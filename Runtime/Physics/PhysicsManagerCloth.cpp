// The cloth hook: cloths live in a scene of their own, stepped once per frame by the frame's time
// between the skinning of their renderers and the upload of what they simulated.
#include "Kits/PhysicsKit/PxCloth.h"
#include "Kits/PhysicsKit/PxScene.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/CompletionTask.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Settings/TimeManager.h"

void PhysicsManager::UpdateClothScene()
{
    physkit::PxScene* scene = FindClothScene();
    if (scene == nullptr)
        return;
    // Skins the renderers that carry cloth and hands each its vertices (Cloth::UpdateFromSkinnedMesh).
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, &m_ClothRenderers);
    const physkit::PxU32 count = scene->getNbActors(physkit::PxActorTypeFlag::eCLOTH);
    if (count == 0)
    {
        ReleaseClothScene();
        return;
    }
    const float dt = GetTimeManager().GetDeltaTime();
    if (!IsApplicationPlaying() || !(dt > 0.0f))
        return;
    SimulateAndWait(*scene, GetClothSceneCompletionTask(), dt);
    dynamic_array<physkit::PxCloth*> cloths(count, kMemTempAlloc);
    cloths.resize_uninitialized(scene->getCloths(cloths.data(), count));
    for (physkit::PxCloth* cloth : cloths)
        if (Cloth* owner = static_cast<Cloth*>(cloth->userData))
            owner->WriteBackToSkinnedMesh();
}

void PhysicsManager::FinishClothUpdate()
{
    // The cloth renderers were skinned on this thread: there is no job group to wait for.
    SkinnedMeshRenderer::UploadClothVertices(m_ClothRenderers);
    m_ClothRenderers.clear();
}
