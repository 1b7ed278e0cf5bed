#include "Kits/PhysicsKit/PxExtensions.h"

#include <numbers>

#include <LinearMath/btMatrix3x3.h>

#include "Kits/PhysicsKit/BulletConversions.h"
#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxGeometryQuery.h"
#include "Kits/PhysicsKit/PxPhysics.h"
#include "Kits/PhysicsKit/PxRigidActor.h"

namespace physkit
{
bool PxInitExtensions(PxPhysics& physics)
{
    if (&physics != PxGetPhysics())
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxInitExtensions: not the live physics object");
        return false;
    }
    return true;
}

void PxCloseExtensions()
{
}

namespace
{
constexpr PxReal kPi = std::numbers::pi_v<PxReal>;

// Volume and the principal moments per unit mass, in the shape's frame.
struct MassShape
{
    PxReal volume = 0;
    PxVec3 inertiaPerMass;
};

MassShape MassShapeOf(const PxShape& shape)
{
    MassShape result;
    PxSphereGeometry sphere;
    PxCapsuleGeometry capsule;
    PxBoxGeometry box;
    PxConvexMeshGeometry convex;
    if (shape.getSphereGeometry(sphere))
    {
        const PxReal r2 = sphere.radius * sphere.radius;
        result.volume = 4.0f / 3.0f * kPi * r2 * sphere.radius;
        result.inertiaPerMass = PxVec3(0.4f * r2);
    }
    else if (shape.getCapsuleGeometry(capsule))
    {
        // A cylinder along X and two half spheres whose centres sit 3r/8 beyond its ends.
        const PxReal r = capsule.radius, h = capsule.halfHeight, r2 = r * r;
        const PxReal cylinder = kPi * r2 * 2 * h;
        const PxReal spheres = 4.0f / 3.0f * kPi * r2 * r;
        result.volume = cylinder + spheres;
        const PxReal axial = cylinder * r2 * 0.5f + spheres * 0.4f * r2;
        const PxReal across = cylinder * (r2 / 4 + h * h / 3) + spheres * (0.4f * r2 + h * h + 0.75f * h * r);
        result.inertiaPerMass = PxVec3(axial, across, across) * (1.0f / result.volume);
    }
    else if (shape.getBoxGeometry(box))
    {
        const PxVec3 e2 = box.halfExtents.multiply(box.halfExtents);
        result.volume = 8 * box.halfExtents.x * box.halfExtents.y * box.halfExtents.z;
        result.inertiaPerMass = PxVec3(e2.y + e2.z, e2.x + e2.z, e2.x + e2.y) * (1.0f / 3.0f);
    }
    else if (shape.getConvexMeshGeometry(convex))
    {
        // A hull weighs as the box around it.
        const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(convex, PxTransform(), 1.0f);
        const PxVec3 half = (bounds.maximum - bounds.minimum) * 0.5f;
        const PxVec3 e2 = half.multiply(half);
        result.volume = 8 * half.x * half.y * half.z;
        result.inertiaPerMass = PxVec3(e2.y + e2.z, e2.x + e2.z, e2.x + e2.y) * (1.0f / 3.0f);
    }
    return result;
}
} // namespace

bool PxRigidBodyExt::setMassAndUpdateInertia(PxRigidBody& body, PxReal mass, const PxVec3* massLocalPose,
                                             bool includeNonSimShapes)
{
    if (!PxIsFinite(mass) || mass <= 0 || (massLocalPose != nullptr && !massLocalPose->isFinite()))
    {
        PHYSKIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidBodyExt::setMassAndUpdateInertia: invalid mass or pose");
        return false;
    }
    detail::Vector<PxShape*> shapes(body.getNbShapes());
    body.getShapes(shapes.data(), PxU32(shapes.size()));
    detail::Vector<std::pair<PxShape*, MassShape>> parts;
    PxReal volume = 0;
    for (PxShape* shape : shapes)
    {
        if (shape->isTrigger() || (!shape->isSimulation() && !includeNonSimShapes))
            continue;
        parts.push_back({shape, MassShapeOf(*shape)});
        volume += parts.back().second.volume;
    }
    body.setMass(mass);
    if (parts.empty() || volume <= 0)
    {
        body.setCMassLocalPose(PxTransform(massLocalPose ? *massLocalPose : PxVec3()));
        body.setMassSpaceInertiaTensor(PxVec3(1, 1, 1));
        return true;
    }
    const PxReal density = mass / volume;
    PxVec3 centre;
    for (const auto& [shape, part] : parts)
        centre += shape->getLocalPose().p * (density * part.volume);
    centre = massLocalPose ? *massLocalPose : centre * (1.0f / mass);

    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const auto& [shape, part] : parts)
    {
        const PxReal partMass = density * part.volume;
        const btMatrix3x3 rotation(detail::ToBullet(shape->getLocalPose().q));
        const btVector3 moments = detail::ToBullet(part.inertiaPerMass * partMass);
        btMatrix3x3 local = rotation.scaled(moments) * rotation.transpose();
        // Parallel axes: m (|d|^2 E - d d^T).
        const btVector3 d = detail::ToBullet(shape->getLocalPose().p - centre);
        const btScalar d2 = d.length2();
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 3; ++column)
                local[row][column] += partMass * ((row == column ? d2 : 0) - d[row] * d[column]);
        }
        tensor = btMatrix3x3(tensor[0] + local[0], tensor[1] + local[1], tensor[2] + local[2]);
    }
    btMatrix3x3 axes;
    axes.setIdentity();
    tensor.diagonalize(axes, 1e-6f, 32);
    btQuaternion frame;
    axes.getRotation(frame);
    body.setCMassLocalPose(PxTransform(centre, detail::FromBullet(frame.normalized())));
    body.setMassSpaceInertiaTensor(PxVec3(tensor[0][0], tensor[1][1], tensor[2][2]));
    return true;
}

PxFilterFlags PxDefaultSimulationFilterShader(PxFilterObjectAttributes attributes0, PxFilterData,
                                              PxFilterObjectAttributes attributes1, PxFilterData,
                                              PxPairFlags& pairFlags, const void*, PxU32)
{
    if (PxFilterObjectIsTrigger(attributes0) || PxFilterObjectIsTrigger(attributes1))
        pairFlags = PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST;
    else
        pairFlags = PxPairFlag::eSOLVE_CONTACT | PxPairFlag::eDETECT_DISCRETE_CONTACT;
    return PxFilterFlag::eDEFAULT;
}
} // namespace physkit
