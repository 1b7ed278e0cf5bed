#include "Kits/PhysicsKit/PxPhysics.h"

#include <algorithm>

#include "Kits/PhysicsKit/PxCloth.h"
#include "Kits/PhysicsKit/PxFoundation.h"
#include "Kits/PhysicsKit/PxMaterial.h"
#include "Kits/PhysicsKit/PxMeshes.h"
#include "Kits/PhysicsKit/PxRigidActor.h"
#include "Kits/PhysicsKit/PxScene.h"

namespace physkit
{
namespace
{
PxPhysics* s_Physics = nullptr;

template <class T>
void Forget(detail::Vector<T*>& list, T& item)
{
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}
} // namespace

PxPhysics* PxCreatePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale, bool)
{
    if (version != PX_PHYSICS_VERSION)
    {
        foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                         "PxCreatePhysics: wrong version 0x%08x, the kit is 0x%08x", version, PX_PHYSICS_VERSION);
        return nullptr;
    }
    if (!scale.isValid())
    {
        foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxCreatePhysics: invalid tolerances scale");
        return nullptr;
    }
    if (s_Physics != nullptr)
    {
        foundation.error(PxErrorCode::eINVALID_OPERATION, __FILE__, __LINE__, "PxCreatePhysics: one exists already");
        return nullptr;
    }
    void* block = detail::Allocate(sizeof(PxPhysics), "PxPhysics", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    s_Physics = new (block) PxPhysics(scale);
    ++detail::FoundationUsers();
    return s_Physics;
}

PxPhysics* PxGetPhysics()
{
    return s_Physics;
}

void PxPhysics::release()
{
    while (!m_Cloths.empty())
        m_Cloths.back()->release();
    // Fabrics the caller still holds: the cloths gave theirs back above.
    while (!m_Fabrics.empty())
        m_Fabrics.back()->destroy();
    while (!m_Scenes.empty())
        m_Scenes.back()->release();
    while (!m_Actors.empty())
        m_Actors.back()->release();
    while (!m_Materials.empty())
        m_Materials.back()->release();
    // Nothing loads any more once the physics object goes.
    while (getNbConvexMeshes() != 0)
        m_ConvexMeshes.back()->destroy();
    while (getNbTriangleMeshes() != 0)
        m_TriangleMeshes.back()->destroy();
    s_Physics = nullptr;
    --detail::FoundationUsers();
    detail::Delete(this);
}

PxScene* PxPhysics::createScene(const PxSceneDesc& desc)
{
    PxScene* scene = PxScene::create(*this, desc);
    if (scene != nullptr)
        m_Scenes.push_back(scene);
    return scene;
}

PxRigidDynamic* PxPhysics::createRigidDynamic(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createRigidDynamic: invalid pose");
        return nullptr;
    }
    PxRigidDynamic* actor = PxRigidDynamic::create(*this, pose);
    if (actor != nullptr)
        m_Actors.push_back(actor);
    return actor;
}

PxRigidStatic* PxPhysics::createRigidStatic(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createRigidStatic: invalid pose");
        return nullptr;
    }
    PxRigidStatic* actor = PxRigidStatic::create(*this, pose);
    if (actor != nullptr)
        m_Actors.push_back(actor);
    return actor;
}

PxMaterial* PxPhysics::createMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution)
{
    const bool valid = PxIsFinite(staticFriction) && staticFriction >= 0 && PxIsFinite(dynamicFriction) &&
                       dynamicFriction >= 0 && PxIsFinite(restitution) && restitution >= 0 && restitution <= 1;
    if (!valid)
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createMaterial: invalid values (%f, %f, %f)",
                      staticFriction, dynamicFriction, restitution);
        return nullptr;
    }
    PxMaterial* material = detail::New<PxMaterial>(*this, staticFriction, dynamicFriction, restitution);
    if (material != nullptr)
        m_Materials.push_back(material);
    return material;
}

PxU32 PxPhysics::getMaterials(PxMaterial** buffer, PxU32 bufferSize, PxU32 startIndex) const
{
    PxU32 written = 0;
    for (PxU32 i = startIndex; i < m_Materials.size() && written < bufferSize; ++i)
        buffer[written++] = m_Materials[i];
    return written;
}

PxCloth* PxPhysics::createCloth(const PxTransform& globalPose, PxClothFabric& fabric, const PxClothParticle* particles,
                               PxU16 flags)
{
    PxCloth* cloth = PxCloth::create(*this, globalPose, fabric, particles, flags);
    if (cloth != nullptr)
        m_Cloths.push_back(cloth);
    return cloth;
}

void PxPhysics::forgetCloth(PxCloth& cloth)
{
    Forget(m_Cloths, cloth);
}

void PxPhysics::forgetClothFabric(PxClothFabric& fabric)
{
    Forget(m_Fabrics, fabric);
}

bool PxPhysics::registerDeletionListener(PxDeletionListener& listener, PxDeletionEventFlags events)
{
    for (const Listening& listening : m_DeletionListeners)
        if (listening.listener == &listener)
        {
            PHYSKIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxPhysics::registerDeletionListener: registered already");
            return false;
        }
    m_DeletionListeners.push_back({&listener, events});
    return true;
}

bool PxPhysics::unregisterDeletionListener(PxDeletionListener& listener)
{
    for (auto it = m_DeletionListeners.begin(); it != m_DeletionListeners.end(); ++it)
        if (it->listener == &listener)
        {
            m_DeletionListeners.erase(it);
            return true;
        }
    return false;
}

void PxPhysics::notifyRelease(const void* observed, void* userData)
{
    // A listener may unregister itself while it is told: walk a copy.
    const detail::Vector<Listening> listeners = m_DeletionListeners;
    for (const Listening& listening : listeners)
        if ((listening.events & PxDeletionEventFlag::eUSER_RELEASE) != 0)
            listening.listener->onRelease(observed, userData, PxDeletionEventFlag::eUSER_RELEASE);
}

void PxPhysics::forgetScene(PxScene& scene)
{
    Forget(m_Scenes, scene);
}

void PxPhysics::forgetActor(PxRigidActor& actor)
{
    Forget(m_Actors, actor);
}

void PxPhysics::forgetMaterial(PxMaterial& material)
{
    Forget(m_Materials, material);
}

PxConvexMesh* PxPhysics::createConvexMesh(PxInputStream& stream)
{
    PxConvexMesh* mesh = PxConvexMesh::create(*this, stream);
    if (mesh != nullptr)
    {
        std::lock_guard<std::mutex> lock(m_MeshLock);
        m_ConvexMeshes.push_back(mesh);
    }
    return mesh;
}

PxTriangleMesh* PxPhysics::createTriangleMesh(PxInputStream& stream)
{
    PxTriangleMesh* mesh = PxTriangleMesh::create(*this, stream);
    if (mesh != nullptr)
    {
        std::lock_guard<std::mutex> lock(m_MeshLock);
        m_TriangleMeshes.push_back(mesh);
    }
    return mesh;
}

PxU32 PxPhysics::getNbConvexMeshes() const
{
    std::lock_guard<std::mutex> lock(m_MeshLock);
    return PxU32(m_ConvexMeshes.size());
}

PxU32 PxPhysics::getNbTriangleMeshes() const
{
    std::lock_guard<std::mutex> lock(m_MeshLock);
    return PxU32(m_TriangleMeshes.size());
}

bool PxPhysics::hasConvexMesh(const PxConvexMesh* mesh) const
{
    std::lock_guard<std::mutex> lock(m_MeshLock);
    return std::find(m_ConvexMeshes.begin(), m_ConvexMeshes.end(), mesh) != m_ConvexMeshes.end();
}

bool PxPhysics::hasTriangleMesh(const PxTriangleMesh* mesh) const
{
    std::lock_guard<std::mutex> lock(m_MeshLock);
    return std::find(m_TriangleMeshes.begin(), m_TriangleMeshes.end(), mesh) != m_TriangleMeshes.end();
}

void PxPhysics::forgetConvexMesh(PxConvexMesh& mesh)
{
    std::lock_guard<std::mutex> lock(m_MeshLock);
    Forget(m_ConvexMeshes, mesh);
}

void PxPhysics::forgetTriangleMesh(PxTriangleMesh& mesh)
{
    std::lock_guard<std::mutex> lock(m_MeshLock);
    Forget(m_TriangleMeshes, mesh);
}
} // namespace physkit
