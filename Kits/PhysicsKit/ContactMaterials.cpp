#include "Kits/PhysicsKit/ContactMaterials.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "Kits/PhysicsKit/CollisionObjects.h"
#include "Kits/PhysicsKit/PxMaterial.h"
#include "Kits/PhysicsKit/PxScene.h"

namespace physkit::detail
{
namespace
{
// The kit shape behind a contact's wrapper: its own shape's or the nearest enclosing one's (a
// mesh's triangle is wrapped inside the mesh's wrapper). For a compound's child, index becomes
// the child's: a triangle of a mesh child would otherwise leave its own index in the point.
PxShape* ContactShape(const btCollisionObjectWrapper* wrapper, int& index)
{
    for (const btCollisionObjectWrapper* at = wrapper; at != nullptr; at = at->m_parent)
    {
        if (PxShape* shape = KitShapeOf(at->getCollisionShape()))
        {
            if (at->m_parent != nullptr)
                index = at->m_index;
            return shape;
        }
    }
    return ShapeOfChild(*wrapper->getCollisionObject(), index);
}

btVector3 PointVelocity(const btCollisionObject* object, const btVector3& point)
{
    const btRigidBody* body = btRigidBody::upcast(object);
    return body != nullptr ? body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}
} // namespace

bool ApplyContactMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* object0, int /*partId0*/,
                           int index0, const btCollisionObjectWrapper* object1, int /*partId1*/, int index1)
{
    PxShape* shape0 = ContactShape(object0, index0);
    PxShape* shape1 = ContactShape(object1, index1);
    if (shape0 == nullptr || shape1 == nullptr)
        return false;
    // The pair tracker finds the shapes from the point's indices after the step.
    point.m_index0 = index0;
    point.m_index1 = index1;
    const PxMaterial* material0 = shape0->getMaterial();
    const PxMaterial* material1 = shape1->getMaterial();
    if (material0 == nullptr || material1 == nullptr)
        return false;

    const auto frictionMode = std::max(material0->getFrictionCombineMode(), material1->getFrictionCombineMode());
    const bool frictionless = ((material0->getFlags() | material1->getFlags()) & PxMaterialFlag::eDISABLE_FRICTION) != 0;
    const btScalar staticFriction =
        PxMaterial::combine(material0->getStaticFriction(), material1->getStaticFriction(), frictionMode);
    const btScalar dynamicFriction =
        PxMaterial::combine(material0->getDynamicFriction(), material1->getDynamicFriction(), frictionMode);
    const btScalar restitution =
        PxMaterial::combine(material0->getRestitution(), material1->getRestitution(),
                            std::max(material0->getRestitutionCombineMode(), material1->getRestitutionCombineMode()));

    // The contact's motion decides only between two different frictions and whether it bounces:
    // most contacts need neither, and this runs for every contact of every step.
    const bool frictionByMotion = !frictionless && staticFriction != dynamicFriction;
    btScalar normalSpeed = 0;
    btScalar tangentialSpeed = 0;
    if (frictionByMotion || restitution != 0)
    {
        const btVector3 relative = PointVelocity(object0->getCollisionObject(), point.getPositionWorldOnA()) -
                                   PointVelocity(object1->getCollisionObject(), point.getPositionWorldOnB());
        const btVector3& normal = point.m_normalWorldOnB;
        normalSpeed = relative.dot(normal);
        tangentialSpeed = (relative - normal * normalSpeed).length();
    }

    if (frictionless)
        point.m_combinedFriction = 0;
    else if (frictionByMotion && !(tangentialSpeed < PxMaterial::kStickingSpeed))
        point.m_combinedFriction = dynamicFriction;
    else
        point.m_combinedFriction = staticFriction;

    point.m_combinedRestitution = 0;
    if (restitution != 0)
    {
        // Closing speed: the first object moving against the normal, which points towards it.
        const PxScene* scene = shape0->getActor()->getScene();
        const btScalar closing = -normalSpeed;
        if (scene != nullptr && !(closing < scene->getBounceThresholdVelocity()))
            point.m_combinedRestitution = restitution;
    }
    return false;
}
} // namespace physkit::detail
