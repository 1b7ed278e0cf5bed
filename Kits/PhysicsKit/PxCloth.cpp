#include "Kits/PhysicsKit/PxCloth.h"

#include <algorithm>
#include <cstring>

#include "Kits/PhysicsKit/PxPhysics.h"
#include "Kits/PhysicsKit/PxScene.h"

namespace physkit
{
namespace
{
const PxU32 kMaxCollisionSpheres = 32;

bool InUnitRange(PxReal value)
{
    return PxIsFinite(value) && value >= 0 && value <= 1;
}

// Whether an array of plain records would change by taking the new contents.
template <class T>
bool Differs(const detail::Vector<T>& current, const T* next, size_t count)
{
    return current.size() != count || (count > 0 && std::memcmp(current.data(), next, count * sizeof(T)) != 0);
}
} // namespace

void PxClothParticleData::unlock()
{
    if (m_Cloth != nullptr)
        m_Cloth->m_Locked = false;
}

PxCloth::PxCloth(PxPhysics& physics, const PxTransform& pose, PxClothFabric& fabric, PxClothFlags flags)
    : m_Physics(&physics), m_Fabric(&fabric), m_GlobalPose(pose), m_TargetPose(pose), m_ClothFlags(flags)
{
    fabric.acquireReference();
    m_Lock.m_Cloth = this;
}

PxCloth* PxCloth::create(PxPhysics& physics, const PxTransform& globalPose, PxClothFabric& fabric,
                         const PxClothParticle* particles, PxClothFlags flags)
{
    if (!globalPose.isValid() || particles == nullptr)
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createCloth: needs a valid pose and particles");
        return nullptr;
    }
    const PxU32 count = fabric.getNbParticles();
    for (PxU32 i = 0; i < count; ++i)
    {
        if (!particles[i].pos.isFinite() || !PxIsFinite(particles[i].invWeight) || particles[i].invWeight < 0)
        {
            PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createCloth: particle %u is not finite", i);
            return nullptr;
        }
    }
    void* block = detail::Allocate(sizeof(PxCloth), "PxCloth", __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    PxCloth* cloth = new (block) PxCloth(physics, globalPose, fabric, flags);
    cloth->m_Particles.assign(particles, particles + count);
    cloth->m_PreviousParticles = cloth->m_Particles;
    cloth->m_SolverWeights.resize(count);
    return cloth;
}

void PxCloth::release()
{
    if (m_Scene != nullptr)
        m_Scene->removeActor(*this);
    m_Physics->forgetCloth(*this);
    PxClothFabric* fabric = m_Fabric;
    this->~PxCloth();
    detail::Free(this);
    fabric->releaseReference();
}

void PxCloth::setGlobalPose(const PxTransform& pose)
{
    if (!pose.isValid())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setGlobalPose: invalid pose");
    m_GlobalPose = m_TargetPose = pose;
    wakeUp();
}

void PxCloth::setTargetPose(const PxTransform& pose)
{
    if (!pose.isValid())
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setTargetPose: invalid pose");
    if (!(pose.p == m_GlobalPose.p) || std::memcmp(&pose.q, &m_GlobalPose.q, sizeof(PxQuat)) != 0)
        wakeUp();
    m_TargetPose = pose;
}

void PxCloth::clearInterpolation()
{
    m_GlobalPose = m_TargetPose;
    m_StartMotion = m_Motion;
}

PxClothParticleData* PxCloth::lockParticleData()
{
    if (m_Locked)
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxCloth::lockParticleData: the particles are locked already");
        return nullptr;
    }
    m_Locked = true;
    m_Lock.particles = m_Particles.data();
    m_Lock.previousParticles = m_PreviousParticles.data();
    return &m_Lock;
}

void PxCloth::setParticles(const PxClothParticle* currentParticles, const PxClothParticle* previousParticles)
{
    if (currentParticles == nullptr)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setParticles: no particles");
    const size_t count = m_Particles.size();
    for (size_t i = 0; i < count; ++i)
    {
        const bool finite = currentParticles[i].pos.isFinite() &&
                            (previousParticles == nullptr || previousParticles[i].pos.isFinite());
        if (!finite)
            return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setParticles: particle %zu is not finite", i);
    }
    // The source may be the locked arrays themselves.
    if (currentParticles != m_Particles.data())
        std::memmove(m_Particles.data(), currentParticles, count * sizeof(PxClothParticle));
    const PxClothParticle* previous = previousParticles != nullptr ? previousParticles : m_Particles.data();
    if (previous != m_PreviousParticles.data())
        std::memmove(m_PreviousParticles.data(), previous, count * sizeof(PxClothParticle));
    for (size_t i = 0; i < count; ++i)
        m_SolverWeights[i] = m_Particles[i].invWeight;
    wakeUp();
}

void PxCloth::setMotionConstraints(const PxClothParticleMotionConstraint* constraints)
{
    if (constraints == nullptr)
    {
        if (!m_Motion.empty())
            wakeUp();
        m_Motion.clear();
        m_StartMotion.clear();
        return;
    }
    const size_t count = m_Particles.size();
    for (size_t i = 0; i < count; ++i)
        if (!constraints[i].pos.isFinite() || std::isnan(constraints[i].radius))
            return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setMotionConstraints: constraint %zu is not finite", i);
    if (!Differs(m_Motion, constraints, count))
        return;
    const bool fresh = m_Motion.size() != count;
    m_Motion.assign(constraints, constraints + count);
    if (fresh || m_StartMotion.size() != count)
        m_StartMotion = m_Motion;
    wakeUp();
}

bool PxCloth::getMotionConstraints(PxClothParticleMotionConstraint* constraintsBuffer) const
{
    if (m_Motion.empty() || constraintsBuffer == nullptr)
        return false;
    std::copy(m_Motion.begin(), m_Motion.end(), constraintsBuffer);
    return true;
}

void PxCloth::setSeparationConstraints(const PxClothParticleSeparationConstraint* constraints)
{
    if (constraints == nullptr)
    {
        m_Separation.clear();
        return;
    }
    const size_t count = m_Particles.size();
    for (size_t i = 0; i < count; ++i)
        if (!constraints[i].pos.isFinite() || std::isnan(constraints[i].radius))
            return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                                 "PxCloth::setSeparationConstraints: constraint %zu is not finite", i);
    if (!Differs(m_Separation, constraints, count))
        return;
    m_Separation.assign(constraints, constraints + count);
    wakeUp();
}

bool PxCloth::getSeparationConstraints(PxClothParticleSeparationConstraint* constraintsBuffer) const
{
    if (m_Separation.empty() || constraintsBuffer == nullptr)
        return false;
    std::copy(m_Separation.begin(), m_Separation.end(), constraintsBuffer);
    return true;
}

void PxCloth::setCollisionSpheres(const PxClothCollisionSphere* spheres, PxU32 count)
{
    if (count > kMaxCollisionSpheres || (count > 0 && spheres == nullptr))
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setCollisionSpheres: %u spheres (at most %u)",
                             count, kMaxCollisionSpheres);
    for (PxU32 i = 0; i < count; ++i)
        if (!spheres[i].pos.isFinite() || !PxIsFinite(spheres[i].radius) || spheres[i].radius < 0)
            return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setCollisionSpheres: sphere %u is invalid", i);
    if (Differs(m_Spheres, spheres, count))
        wakeUp();
    m_Spheres.assign(spheres, spheres + count);
    m_Capsules.clear();
}

bool PxCloth::addCollisionCapsule(PxU32 first, PxU32 second)
{
    if (first >= m_Spheres.size() || second >= m_Spheres.size())
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::addCollisionCapsule: spheres %u and %u of %zu", first,
                      second, m_Spheres.size());
        return false;
    }
    m_Capsules.push_back({first, second});
    return true;
}

void PxCloth::setVirtualParticles(PxU32 numParticles, const PxU32* triangleVertexAndWeightIndices, PxU32 numWeights,
                                  const PxVec3* triangleVertexWeightTable)
{
    if ((numParticles > 0 && triangleVertexAndWeightIndices == nullptr) ||
        (numWeights > 0 && triangleVertexWeightTable == nullptr))
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setVirtualParticles: missing data");
    for (PxU32 i = 0; i < numParticles; ++i)
    {
        const PxU32* entry = triangleVertexAndWeightIndices + size_t(i) * 4;
        if (entry[0] >= m_Particles.size() || entry[1] >= m_Particles.size() || entry[2] >= m_Particles.size() ||
            entry[3] >= numWeights)
            return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER,
                                 "PxCloth::setVirtualParticles: virtual particle %u names missing data", i);
    }
    m_VirtualParticles.assign(triangleVertexAndWeightIndices, triangleVertexAndWeightIndices + size_t(numParticles) * 4);
    m_VirtualWeights.assign(triangleVertexWeightTable, triangleVertexWeightTable + numWeights);
}

void PxCloth::setStretchConfig(PxClothFabricPhaseType::Enum type, const PxClothStretchConfig& config)
{
    if (type <= PxClothFabricPhaseType::eINVALID || type >= PxClothFabricPhaseType::eCOUNT)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setStretchConfig: no phase type %d", int(type));
    const bool valid = InUnitRange(config.stiffness) && InUnitRange(config.stiffnessMultiplier) &&
                       InUnitRange(config.compressionLimit) && PxIsFinite(config.stretchLimit) &&
                       config.stretchLimit >= 1;
    if (!valid)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setStretchConfig: invalid configuration");
    m_StretchConfigs[type] = config;
}

PxClothStretchConfig PxCloth::getStretchConfig(PxClothFabricPhaseType::Enum type) const
{
    return type > PxClothFabricPhaseType::eINVALID && type < PxClothFabricPhaseType::eCOUNT ? m_StretchConfigs[type]
                                                                                             : PxClothStretchConfig();
}

void PxCloth::setTetherConfig(const PxClothTetherConfig& config)
{
    if (!InUnitRange(config.stiffness) || !PxIsFinite(config.stretchLimit) || config.stretchLimit < 1)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setTetherConfig: invalid configuration");
    m_TetherConfig = config;
}

void PxCloth::setActorFlag(PxActorFlag::Enum flag, bool value)
{
    m_ActorFlags = value ? PxActorFlags(m_ActorFlags | flag) : PxActorFlags(m_ActorFlags & ~flag);
    wakeUp();
}

void PxCloth::setClothFlag(PxClothFlag::Enum flag, bool value)
{
    m_ClothFlags = value ? PxClothFlags(m_ClothFlags | flag) : PxClothFlags(m_ClothFlags & ~flag);
}

void PxCloth::setDampingCoefficient(const PxVec3& damping)
{
    if (!InUnitRange(damping.x) || !InUnitRange(damping.y) || !InUnitRange(damping.z))
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setDampingCoefficient: outside 0..1");
    m_Damping = damping;
}

void PxCloth::setInertiaScale(PxReal scale)
{
    if (!PxIsFinite(scale))
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setInertiaScale: not finite");
    m_InertiaScale = scale;
}

void PxCloth::setFrictionCoefficient(PxReal friction)
{
    if (!InUnitRange(friction))
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setFrictionCoefficient: outside 0..1");
    m_Friction = friction;
}

void PxCloth::setCollisionMassScale(PxReal scale)
{
    if (!PxIsFinite(scale) || scale < 0)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setCollisionMassScale: negative or not finite");
    m_CollisionMassScale = scale;
}

void PxCloth::setSolverFrequency(PxReal frequency)
{
    if (!PxIsFinite(frequency) || frequency < 1)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setSolverFrequency: below 1");
    m_SolverFrequency = frequency;
}

void PxCloth::setSleepLinearVelocity(PxReal threshold)
{
    if (!PxIsFinite(threshold) || threshold < 0)
        return PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxCloth::setSleepLinearVelocity: negative or not finite");
    m_SleepVelocity = threshold;
}

void PxCloth::wakeUp()
{
    m_Sleeping = false;
    m_StillTime = 0;
}

PxBounds3 PxCloth::getWorldBounds(PxReal inflation) const
{
    if (m_Particles.empty())
        return {m_GlobalPose.p, m_GlobalPose.p};
    PxVec3 low = m_Particles[0].pos, high = low;
    for (const PxClothParticle& particle : m_Particles)
    {
        low = {std::min(low.x, particle.pos.x), std::min(low.y, particle.pos.y), std::min(low.z, particle.pos.z)};
        high = {std::max(high.x, particle.pos.x), std::max(high.y, particle.pos.y), std::max(high.z, particle.pos.z)};
    }
    // The turned box's world extent along each axis is the sum of its turned half sides.
    const PxVec3 centre = m_GlobalPose.transform((low + high) * 0.5f);
    const PxVec3 half = (high - low) * 0.5f;
    const PxVec3 ax = m_GlobalPose.q.rotate(PxVec3(half.x, 0, 0));
    const PxVec3 ay = m_GlobalPose.q.rotate(PxVec3(0, half.y, 0));
    const PxVec3 az = m_GlobalPose.q.rotate(PxVec3(0, 0, half.z));
    const PxVec3 extent(std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                        std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z));
    return {centre - extent * inflation, centre + extent * inflation};
}
} // namespace physkit
