#include "Runtime/Physics/Cloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Kits/PhysicsKit/PxPhysics.h"
#include "Kits/PhysicsKit/PxScene.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Physics/StoredFormCheck.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Normals shorter than this are left zero: their triangles nearly cancel.
const float kMinNormalLength = 1e-5f;
// The one virtual-particle weight entry: the triangle's centre.
const float kThird = 0.33333334f;

// Logs the range message of a setting and answers the clamped value.
float ClampUnit(float value)
{
    if (value < 0.0f)
    {
        ErrorString("value must be greater than or equal to 0");
        return 0.0f;
    }
    if (value > 1.0f)
    {
        ErrorString("value must be smaller than or equal to 1");
        return 1.0f;
    }
    return value;
}

float ClampNonNegative(float value)
{
    if (value < 0.0f)
    {
        ErrorString("value must be greater than or equal to 0");
        return 0.0f;
    }
    return value;
}

Vector3f ReadVector(const uint8_t* stream, int stride, size_t vertex)
{
    Vector3f v;
    std::memcpy(&v, stream + size_t(stride) * vertex, sizeof(v));
    return v;
}

void WriteVector(uint8_t* stream, int stride, size_t vertex, const Vector3f& v)
{
    std::memcpy(stream + size_t(stride) * vertex, &v, sizeof(v));
}

float AverageScale(const Transform& root)
{
    const Vector3f scale = root.GetWorldScaleDiagonal();
    return (scale.x + scale.y + scale.z) / 3.0f;
}

// A max distance of FLT_MAX stays unconstrained under any scale.
float ScaledDistance(float distance, float scale)
{
    return distance == FLT_MAX ? FLT_MAX : distance * scale;
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(Cloth)

void Cloth::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Cloth, Behaviour, &ProduceHelper<Cloth>, false);
}

void Cloth::AddToManager()
{
    Initialize();
}

void Cloth::RemoveFromManager()
{
    ReleaseKitCloth();
}

// Values that are no numbers refuse the stored form; the rest clamp as their setters do, with their
// messages. A coefficient outside 0..FLT_MAX is clamped with a message of its own.
void Cloth::ApplyStoredSettings(const StoredSettings& stored)
{
    bool finite = true;
    for (float value : {stored.stretchingStiffness, stored.bendingStiffness, stored.damping,
                        stored.worldAccelerationScale, stored.friction, stored.collisionMassScale,
                        stored.sleepThreshold})
        finite = finite && std::isfinite(value);
    for (const ClothSkinningCoefficient& coefficient : stored.coefficients)
        finite = finite && !std::isnan(coefficient.maxDistance) && !std::isnan(coefficient.collisionSphereDistance);
    if (!finite)
    {
        LogDamagedStoredForm(*this, "a setting or a skinning coefficient is not a number");
        return;
    }
    SetStretchingStiffness(stored.stretchingStiffness);
    SetBendingStiffness(stored.bendingStiffness);
    SetUseTethers(stored.useTethers);
    SetUseGravity(stored.useGravity);
    SetDamping(stored.damping);
    SetWorldAccelerationScale(stored.worldAccelerationScale);
    SetFriction(stored.friction);
    SetCollisionMassScale(stored.collisionMassScale);
    SetUseContinuousCollision(stored.useContinuousCollision);
    SetUseVirtualParticles(stored.useVirtualParticles);
    SetSolverFrequency(stored.solverFrequency);
    SetSleepThreshold(stored.sleepThreshold);
    m_Coefficients = stored.coefficients;
    bool clamped = false;
    for (ClothSkinningCoefficient& coefficient : m_Coefficients)
        for (float* distance : {&coefficient.maxDistance, &coefficient.collisionSphereDistance})
            if (!(*distance >= 0.0f && *distance <= FLT_MAX))
            {
                *distance = *distance < 0.0f ? 0.0f : FLT_MAX;
                clamped = true;
            }
    if (clamped)
        ErrorStringWithInstanceID("A cloth skinning coefficient lies outside 0 to FLT_MAX and is clamped",
                                  GetInstanceID());
}

void Cloth::CleanupBeforeDestroy()
{
    ReleaseKitCloth();
    Super::CleanupBeforeDestroy();
}

SkinnedMeshRenderer* Cloth::FindRenderer() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<SkinnedMeshRenderer*>(
                                       gameObject->QueryComponentExactClassID(SkinnedMeshRenderer::kClassID))
                                 : nullptr;
}

void Cloth::ReleaseKitCloth()
{
    if (m_KitCloth != nullptr)
        m_KitCloth->release();
    if (m_Fabric != nullptr)
        m_Fabric->release();
    m_KitCloth = nullptr;
    m_Fabric = nullptr;
    if (SkinnedMeshRenderer* renderer = m_Renderer.Resolve())
        if (renderer->GetCloth() == this)
            renderer->SetCloth(nullptr);
    m_Renderer = PPtr<SkinnedMeshRenderer>();
    m_Vertices.clear();
    m_Indices.clear();
    m_VertexMap.clear();
    m_Normals.clear();
    m_HasFixedParticles = false;
    m_WriteBackPositions = m_WriteBackNormals = nullptr;
}

void Cloth::RemoveDegenerateTriangles(dynamic_array<uint16_t>& indices)
{
    size_t count = indices.size() / 3;
    for (size_t t = 0; t < count;)
    {
        uint16_t* corner = &indices[t * 3];
        if (corner[0] != corner[1] && corner[1] != corner[2] && corner[0] != corner[2])
        {
            ++t;
            continue;
        }
        // The last triangle takes its place and is tested in turn.
        --count;
        std::memcpy(corner, &indices[count * 3], 3 * sizeof(uint16_t));
    }
    indices.resize_uninitialized(count * 3);
}

void Cloth::ComputeNormals(const dynamic_array<Vector3f>& vertices, const dynamic_array<uint16_t>& indices,
                           dynamic_array<Vector3f>& normals)
{
    normals.resize_initialized(vertices.size(), Vector3f::zero);
    std::fill(normals.begin(), normals.end(), Vector3f::zero);
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const Vector3f& a = vertices[indices[t]];
        const Vector3f normal = Cross(vertices[indices[t + 1]] - a, vertices[indices[t + 2]] - a);
        for (int k = 0; k < 3; ++k)
            normals[indices[t + k]] += normal;
    }
    for (Vector3f& normal : normals)
    {
        const float length = Magnitude(normal);
        normal = length > kMinNormalLength ? normal / length : Vector3f::zero;
    }
}

void Cloth::Initialize()
{
    ReleaseKitCloth();
    SkinnedMeshRenderer* renderer = FindRenderer();
    if (renderer == nullptr)
    {
        ErrorStringWithInstanceID("Cannot initialize Cloth: Missing SkinnedMeshRenderer component", GetInstanceID());
        return;
    }
    renderer->SetCloth(this);
    m_Renderer = PPtr<SkinnedMeshRenderer>(renderer);
    Mesh* mesh = renderer->GetMesh();
    if (mesh == nullptr)
        return;

    Mesh* stored = m_Mesh.Resolve();
    if (stored != nullptr && (stored != mesh || mesh->GetVertexCount() != m_MeshVertexCount))
        m_Coefficients.clear();
    m_Mesh = PPtr<Mesh>(mesh);
    m_MeshVertexCount = mesh->GetVertexCount();

    // Every failure from here leaves the renderer drawing its own skinned mesh.
    auto fail = [this](const char* message, int mode) {
        if (message != nullptr)
            TOVRA_LOG_AT(message, mode, GetInstanceID());
        ReleaseKitCloth();
    };
    if (!ExtractCollisionData(*mesh, m_Vertices, m_Indices, m_VertexMap))
        return fail("Cannot initialize Cloth: Unable to extract collision mesh", kLogModeError);
    RemoveDegenerateTriangles(m_Indices);
    ComputeNormals(m_Vertices, m_Indices, m_Normals);

    physkit::PxScene* scene = PhysicsManager::GetClothScene();
    physkit::PxPhysics* physics = PhysicsManager::GetKitPhysics();
    if (scene == nullptr || physics == nullptr)
        return fail(nullptr, 0);
    Transform* root = renderer->GetActualRootBone();
    const Quaternionf rootRotation = root != nullptr ? root->GetRotation() : Quaternionf::identity();
    const Vector3f gravity = RotateVectorByQuat(Inverse(rootRotation), FromPx(scene->getGravity()));

    const size_t count = m_Vertices.size();
    m_Coefficients.resize_initialized(count, ClothSkinningCoefficient());
    dynamic_array<physkit::PxClothParticle> particles(count, kMemTempAlloc);
    bool anyFree = false;
    for (size_t i = 0; i < count; ++i)
    {
        const bool free = m_Coefficients[i].maxDistance > 0.0f;
        particles[i] = {ToPx(m_Vertices[i]), free ? 1.0f : 0.0f};
        anyFree = anyFree || free;
        m_HasFixedParticles = m_HasFixedParticles || !free;
    }
    if (!anyFree)
        return fail("All cloth particles are fixed so the Cloth component is not initialized", kLogModeLog);

    physkit::PxClothMeshDesc desc;
    desc.points = {particles.data(), sizeof(physkit::PxClothParticle), physkit::PxU32(count)};
    desc.invMasses = {&particles[0].invWeight, sizeof(physkit::PxClothParticle), physkit::PxU32(count)};
    desc.triangles = {m_Indices.data(), 3 * sizeof(uint16_t), physkit::PxU32(m_Indices.size() / 3)};
    desc.flags = physkit::PxMeshFlag::e16_BIT_INDICES;
    m_Fabric = physkit::PxClothFabricCreate(*physics, desc, ToPx(gravity), true);
    if (m_Fabric == nullptr)
        return fail("Cannot initialize Cloth: Could not create PhysicsKit cloth fabric", kLogModeError);
    m_KitCloth = physics->createCloth(physkit::PxTransform(), *m_Fabric, particles.data(), 0);
    if (m_KitCloth == nullptr)
        return fail(nullptr, 0);
    CollectCollisionSpheres();
    SetCollisionShapes();
    m_KitCloth->userData = this;
    scene->addActor(*m_KitCloth);
    m_WriteBackPositions = m_WriteBackNormals = nullptr;
    m_WriteBackStride = 0;
    StoreBounds();
    ApplySettings();
    // A new cloth starts from the skinned pose, not from the mesh's bind pose at the origin.
    m_ResetRequested = true;
}

void Cloth::UpdateFromSkinnedMesh(void* positions, void* normals, void*, int stride)
{
    SkinnedMeshRenderer* renderer = FindRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh != m_Mesh.Resolve() || (mesh != nullptr && mesh->GetVertexCount() != m_MeshVertexCount))
        Initialize();
    if (m_KitCloth == nullptr || renderer == nullptr || positions == nullptr || mesh == nullptr)
        return;
    const uint8_t* skinned = static_cast<const uint8_t*>(positions);
    const size_t vertexCount = m_VertexMap.size();

    Transform* root = renderer->GetActualRootBone();
    const physkit::PxTransform pose = root != nullptr ? physkit::PxTransform(ToPx(root->GetPosition()),
                                                                             ToPx(root->GetRotation()))
                                                      : physkit::PxTransform();
    m_KitCloth->setTargetPose(pose);

    if (m_ResetRequested || !IsApplicationPlaying())
    {
        m_ResetRequested = false;
        dynamic_array<physkit::PxClothParticle> particles(m_KitCloth->getNbParticles(), kMemTempAlloc);
        if (physkit::PxClothParticleData* data = m_KitCloth->lockParticleData())
        {
            std::copy(data->particles, data->particles + particles.size(), particles.begin());
            data->unlock();
        }
        for (size_t v = 0; v < vertexCount; ++v)
            particles[m_VertexMap[v]].pos = ToPx(ReadVector(skinned, stride, v));
        m_KitCloth->setParticles(particles.data(), particles.data());
        m_KitCloth->setGlobalPose(pose);
        m_KitCloth->clearInterpolation();
    }

    const float scale = root != nullptr ? AverageScale(*root) : 1.0f;
    const size_t particleCount = m_Vertices.size();
    dynamic_array<physkit::PxClothParticleMotionConstraint> motion(particleCount, kMemTempAlloc);
    bool constrained = m_SimulatedWeight != 1.0f;
    for (size_t v = 0; v < vertexCount; ++v)
    {
        const uint16_t p = m_VertexMap[v];
        motion[p] = {ToPx(ReadVector(skinned, stride, v)), ScaledDistance(m_Coefficients[p].maxDistance, scale)};
        constrained = constrained || motion[p].radius < FLT_MAX;
    }
    m_KitCloth->setMotionConstraints(constrained ? motion.data() : nullptr);

    if (normals != nullptr)
    {
        const uint8_t* skinnedNormals = static_cast<const uint8_t*>(normals);
        const float meshSize = Magnitude(mesh->GetLocalAABB().m_Extent);
        dynamic_array<physkit::PxClothParticleSeparationConstraint> separation(particleCount, kMemTempAlloc);
        bool separated = false;
        for (size_t v = 0; v < vertexCount; ++v)
        {
            const uint16_t p = m_VertexMap[v];
            const ClothSkinningCoefficient& c = m_Coefficients[p];
            const float r = std::min(meshSize, 2.0f * c.maxDistance);
            const float d = c.collisionSphereDistance + r;
            const Vector3f centre = ReadVector(skinned, stride, v) - ReadVector(skinnedNormals, stride, v) * d;
            separation[p] = {ToPx(centre), d == FLT_MAX ? r : scale * r};
            separated = separated || d < FLT_MAX;
        }
        m_KitCloth->setSeparationConstraints(separated ? separation.data() : nullptr);
    }

    m_WriteBackPositions = static_cast<uint8_t*>(positions);
    m_WriteBackNormals = static_cast<uint8_t*>(normals);
    m_WriteBackStride = stride;
    CollectCollisionSpheres();
    if (!m_Spheres.empty())
        SetCollisionShapes();
}

void Cloth::WriteBackToSkinnedMesh()
{
    if (m_WriteBackPositions == nullptr || m_KitCloth == nullptr || !GetEnabled())
        return;
    physkit::PxClothParticleData* data = m_KitCloth->lockParticleData();
    if (data == nullptr)
        return;
    const size_t particleCount = m_Vertices.size();
    dynamic_array<physkit::PxClothParticleMotionConstraint> motion(kMemTempAlloc);
    const bool blend = m_SimulatedWeight != 1.0f && m_KitCloth->getNbMotionConstraints() > 0;
    if (blend)
    {
        motion.resize_uninitialized(particleCount);
        m_KitCloth->getMotionConstraints(motion.data());
    }
    const float w = m_SimulatedWeight;
    for (size_t v = 0; v < m_VertexMap.size(); ++v)
    {
        const uint16_t p = m_VertexMap[v];
        const Vector3f simulated = FromPx(data->particles[p].pos);
        const Vector3f position = blend ? FromPx(motion[p].pos) * (1.0f - w) + simulated * w : simulated;
        m_Vertices[p] = position;
        WriteVector(m_WriteBackPositions, m_WriteBackStride, v, position);
    }
    if (m_WriteBackNormals != nullptr)
    {
        ComputeNormals(m_Vertices, m_Indices, m_Normals);
        for (size_t v = 0; v < m_VertexMap.size(); ++v)
            WriteVector(m_WriteBackNormals, m_WriteBackStride, v, m_Normals[m_VertexMap[v]]);
    }
    data->unlock();
    StoreBounds();
    // The output belongs to the renderer and is handed over again before the next simulation.
    m_WriteBackPositions = m_WriteBackNormals = nullptr;
}

void Cloth::StoreBounds()
{
    const physkit::PxBounds3 bounds = m_KitCloth->getWorldBounds(1.0f);
    m_BoundsCenter = FromPx((bounds.minimum + bounds.maximum) * 0.5f);
    m_BoundsExtent = FromPx((bounds.maximum - bounds.minimum) * 0.5f);
}

void Cloth::CollectCollisionSpheres()
{
    m_Spheres.clear();
    m_Capsules.clear();
    SkinnedMeshRenderer* renderer = FindRenderer();
    Transform* root = renderer != nullptr ? renderer->GetActualRootBone() : nullptr;
    Matrix4x4f toRoot;
    if (root != nullptr)
        root->GetWorldToLocalMatrixNoScale(toRoot);
    for (const PPtr<CapsuleCollider>& reference : m_CapsuleColliders)
    {
        CapsuleCollider* capsule = reference.Resolve();
        if (capsule == nullptr || capsule->GetGameObjectPtr() == nullptr)
            continue;
        const CapsuleCollider::ScaledCapsule scaled = capsule->ComputeScaledCapsule();
        const Matrix4x4f world = capsule->GetWorldMatrix();
        const uint32_t first = uint32_t(m_Spheres.size());
        for (const float end : {-0.5f, 0.5f})
        {
            const Vector3f centre = toRoot.MultiplyPoint3(world.MultiplyPoint3(Vector3f(end * scaled.cylinderLength, 0, 0)));
            m_Spheres.push_back({ToPx(centre), scaled.radius});
        }
        m_Capsules.push_back({first, first + 1});
    }
}

void Cloth::SetCollisionShapes()
{
    m_KitCloth->setCollisionSpheres(m_Spheres.data(), physkit::PxU32(m_Spheres.size()));
    for (const auto& [first, second] : m_Capsules)
        m_KitCloth->addCollisionCapsule(first, second);
}

void Cloth::ApplyStretch(physkit::PxClothFabricPhaseType::Enum type, float stiffness)
{
    physkit::PxClothStretchConfig config = m_KitCloth->getStretchConfig(type);
    config.stiffness = stiffness;
    m_KitCloth->setStretchConfig(type, config);
}

void Cloth::ApplyTethers()
{
    physkit::PxClothTetherConfig config;
    config.stiffness = m_UseTethers && m_HasFixedParticles ? 1.0f : 0.0f;
    config.stretchLimit = 1.0f;
    m_KitCloth->setTetherConfig(config);
}

void Cloth::ApplyVirtualParticles()
{
    const physkit::PxVec3 weights(kThird, kThird, kThird);
    const size_t triangles = m_UseVirtualParticles ? m_Indices.size() / 3 : 0;
    dynamic_array<physkit::PxU32> entries(triangles * 4, kMemTempAlloc);
    for (size_t t = 0; t < triangles; ++t)
    {
        for (int k = 0; k < 3; ++k)
            entries[t * 4 + k] = m_Indices[t * 3 + k];
        entries[t * 4 + 3] = 0;
    }
    m_KitCloth->setVirtualParticles(physkit::PxU32(triangles), entries.data(), 1, &weights);
}

void Cloth::ApplySettings()
{
    ApplyStretch(physkit::PxClothFabricPhaseType::eBENDING, m_BendingStiffness);
    ApplyStretch(physkit::PxClothFabricPhaseType::eVERTICAL, m_StretchingStiffness);
    ApplyStretch(physkit::PxClothFabricPhaseType::eHORIZONTAL, m_StretchingStiffness);
    ApplyTethers();
    m_KitCloth->setActorFlag(physkit::PxActorFlag::eDISABLE_GRAVITY, !m_UseGravity);
    m_KitCloth->setDampingCoefficient(physkit::PxVec3(m_Damping));
    m_KitCloth->setInertiaScale(m_WorldAccelerationScale);
    m_KitCloth->setFrictionCoefficient(m_Friction);
    m_KitCloth->setCollisionMassScale(m_CollisionMassScale);
    m_KitCloth->setClothFlag(physkit::PxClothFlag::eSWEPT_CONTACT, m_UseContinuousCollision);
    ApplyVirtualParticles();
    m_KitCloth->setSolverFrequency(float(m_SolverFrequency));
    m_KitCloth->setSleepLinearVelocity(m_SleepThreshold);
}

void Cloth::SetBendingStiffness(float value)
{
    m_BendingStiffness = ClampUnit(value);
    if (m_KitCloth != nullptr)
        ApplyStretch(physkit::PxClothFabricPhaseType::eBENDING, m_BendingStiffness);
}

void Cloth::SetStretchingStiffness(float value)
{
    if (value <= 0.0f)
    {
        ErrorString("value must be greater than 0");
        value = 0.0f;
    }
    else if (value > 1.0f)
    {
        ErrorString("value must be smaller than or equal to 1");
        value = 1.0f;
    }
    m_StretchingStiffness = value;
    if (m_KitCloth == nullptr)
        return;
    ApplyStretch(physkit::PxClothFabricPhaseType::eVERTICAL, value);
    ApplyStretch(physkit::PxClothFabricPhaseType::eHORIZONTAL, value);
}

void Cloth::SetUseTethers(bool value)
{
    m_UseTethers = value;
    if (m_KitCloth != nullptr)
        ApplyTethers();
}

void Cloth::SetUseGravity(bool value)
{
    m_UseGravity = value;
    if (m_KitCloth != nullptr)
        m_KitCloth->setActorFlag(physkit::PxActorFlag::eDISABLE_GRAVITY, !value);
}

void Cloth::SetDamping(float value)
{
    m_Damping = ClampUnit(value);
    if (m_KitCloth != nullptr)
        m_KitCloth->setDampingCoefficient(physkit::PxVec3(m_Damping));
}

void Cloth::SetWorldAccelerationScale(float value)
{
    m_WorldAccelerationScale = value;
    if (m_KitCloth != nullptr)
        m_KitCloth->setInertiaScale(value);
}

void Cloth::SetFriction(float value)
{
    m_Friction = ClampUnit(value);
    if (m_KitCloth != nullptr)
        m_KitCloth->setFrictionCoefficient(m_Friction);
}

void Cloth::SetCollisionMassScale(float value)
{
    m_CollisionMassScale = ClampNonNegative(value);
    if (m_KitCloth != nullptr)
        m_KitCloth->setCollisionMassScale(m_CollisionMassScale);
}

void Cloth::SetUseContinuousCollision(bool value)
{
    m_UseContinuousCollision = value;
    if (m_KitCloth != nullptr)
        m_KitCloth->setClothFlag(physkit::PxClothFlag::eSWEPT_CONTACT, value);
}

void Cloth::SetUseVirtualParticles(bool value)
{
    m_UseVirtualParticles = value;
    if (m_KitCloth != nullptr)
        ApplyVirtualParticles();
}

void Cloth::SetSolverFrequency(uint32_t value)
{
    if (value == 0)
    {
        ErrorString("value must be greater than or equal to 1");
        value = 1;
    }
    m_SolverFrequency = value;
    if (m_KitCloth != nullptr)
        m_KitCloth->setSolverFrequency(float(value));
}

void Cloth::SetSleepThreshold(float value)
{
    m_SleepThreshold = ClampNonNegative(value);
    if (m_KitCloth != nullptr)
        m_KitCloth->setSleepLinearVelocity(m_SleepThreshold);
}
