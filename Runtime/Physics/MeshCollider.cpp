#include "Runtime/Physics/MeshCollider.h"

#include <cmath>

#include "Kits/PhysicsKit/PxGeometry.h"
#include "Kits/PhysicsKit/PxMeshes.h"
#include "Kits/PhysicsKit/PxShape.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Physics/CollisionMeshData.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformScaleKind.h"

namespace
{
const char* const kConcaveTriggerMessage = "Triggers on concave MeshColliders are not supported";
const char* const kConcaveBodyMessage =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Tovra 5.\nIf you want to use a "
    "non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component.";
const char* const kConcaveTriggerShapeMessage =
    "Non-convex MeshCollider cannot be used as a trigger in Tovra 5.\nIf you want to use this mesh as a trigger you "
    "have to make the MeshCollider convex.";
const char* const kReadableMessage =
    "This MeshCollider requires the mesh to be marked as readable in order to be usable with the given transform.";
const char* const kScaleFailedMessage =
    "Setting scale failed, ignoring request. Please check all scaling axes are non-zero.";

// Beyond this a scale-and-skew element is a real skew, not rounding.
const float kSkewTolerance = 0.01f;

void OnMeshColliderMeshModified(Object* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->MarkMeshChanged();
}

void OnMeshColliderMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->Cleanup();
}

void ReleaseKitMesh(void* kitMesh, bool convex)
{
    if (kitMesh == nullptr)
        return;
    if (convex)
        static_cast<physkit::PxConvexMesh*>(kitMesh)->release();
    else
        static_cast<physkit::PxTriangleMesh*>(kitMesh)->release();
}

bool HasTriangles(const Mesh& mesh)
{
    for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
    {
        const SubMesh& subMesh = mesh.GetSubMesh(i);
        if ((subMesh.topology == kMeshTopologyTriangles || subMesh.topology == kMeshTopologyTriangleStrip) &&
            subMesh.indexCount > 0)
            return true;
    }
    return false;
}

// Whether a kit scale (a diagonal) cannot stand for the scale-and-skew matrix.
bool NeedsBakedCopy(int scaleKind, const Matrix4x4f& scaleAndSkew)
{
    if ((scaleKind & kNonUniformScaleTransform) == 0)
        return false;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const float value = scaleAndSkew.Get(row, column);
            if (row == column ? value < 0.0f : std::fabs(value) > kSkewTolerance)
                return true;
        }
    return false;
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

void MeshCollider::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(MeshCollider, Collider, &ProduceHelper<MeshCollider>, false);
}

void MeshCollider::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidModifyMesh, &OnMeshColliderMeshModified, kMessageParameterNone);
    RegisterMessageHandler(kClassID, kDidModifyMeshDelete, &OnMeshColliderMeshDeleted, Mesh::kClassID);
}

void MeshCollider::LeaveLists()
{
    m_MeshUserNode.RemoveFromList();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveDeferredColliderErrors(*this);
}

void MeshCollider::CleanupBeforeDestroy()
{
    LeaveLists();
    Super::CleanupBeforeDestroy();
}

void MeshCollider::AwakeAfterLoad(int mode)
{
    if (m_Shape != nullptr && m_Convex != (m_Shape->getGeometryType() == physkit::PxGeometryType::eCONVEXMESH))
        SetConvex(m_Convex);
    if (m_Shape != nullptr)
        SetSharedMesh(m_Mesh);
    Super::AwakeAfterLoad(mode);
}

void MeshCollider::Reset()
{
    Super::Reset();
    m_Convex = false;
    m_MeshChanged = true;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || m_Mesh.GetInstanceID() != 0)
        return;
    if (auto* filter = static_cast<MeshFilter*>(gameObject->QueryComponentExactClassID(MeshFilter::kClassID)))
    {
        if (filter->GetSharedMesh() != m_Mesh)
        {
            m_Mesh = filter->GetSharedMesh();
            if (gameObject->IsActiveInHierarchy())
                Create(nullptr);
        }
    }
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        ErrorStringWithInstanceID(kConcaveTriggerMessage, GetInstanceID());
        return;
    }
    Super::SetIsTrigger(trigger);
}

void MeshCollider::SetConvex(bool convex)
{
    if (!convex && m_IsTrigger)
    {
        ErrorStringWithInstanceID(kConcaveTriggerMessage, GetInstanceID());
        return;
    }
    m_Convex = convex;
    // A disabled collider keeps no shape.
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    if (mesh.GetInstanceID() == m_ShapeMesh && !m_MeshChanged)
        return;
    m_Mesh = mesh;
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void* MeshCollider::PrepareKitMesh(Vector3f& scale)
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh == nullptr || mesh->GetVertexCount() == 0 || !HasTriangles(*mesh))
        return nullptr;
    Transform& transform = GetTransform();
    Vector3f position;
    Quaternionf rotation;
    const int scaleKind = transform.GetPositionRotationAndTransformType(position, rotation);
    Matrix4x4f scaleAndSkew;
    if (scaleKind != kNoScaleTransform)
    {
        Matrix4x4f worldToLocalNoScale, localToWorld;
        transform.GetWorldToLocalMatrixNoScale(worldToLocalNoScale);
        transform.GetLocalToWorldMatrix(localToWorld);
        scaleAndSkew = worldToLocalNoScale * localToWorld;
    }
    if (!NeedsBakedCopy(scaleKind, scaleAndSkew))
    {
        scale = Vector3f(scaleAndSkew.Get(0, 0), scaleAndSkew.Get(1, 1), scaleAndSkew.Get(2, 2));
        m_UsesSharedKitMesh = true;
        return m_Convex ? mesh->GetConvexCollisionMesh() : mesh->GetTriangleCollisionMesh();
    }
    if (!mesh->IsReadable())
    {
        ErrorStringWithInstanceID(kReadableMessage, GetInstanceID());
        return nullptr;
    }
    m_UsesSharedKitMesh = false;
    scale = Vector3f::one;
    return CreateCollisionMesh(*mesh, m_Convex, scaleAndSkew, scaleKind);
}

void* MeshCollider::ShapeKitMesh() const
{
    physkit::PxConvexMeshGeometry convex;
    physkit::PxTriangleMeshGeometry triangles;
    if (m_Shape == nullptr)
        return nullptr;
    if (m_Shape->getConvexMeshGeometry(convex))
        return convex.convexMesh;
    if (m_Shape->getTriangleMeshGeometry(triangles))
        return triangles.triangleMesh;
    return nullptr;
}

void MeshCollider::ReleaseOwnedKitMesh(void* kitMesh)
{
    if (!m_UsesSharedKitMesh)
        ReleaseKitMesh(kitMesh, m_Convex);
}

void MeshCollider::QueueMessage(const char* message)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AddDeferredColliderError(message, *this);
}

void MeshCollider::Create(Rigidbody* ignore)
{
    if (m_Shape != nullptr)
        Cleanup();
    m_ShapeMesh = m_Mesh.GetInstanceID();
    Vector3f scale;
    void* kitMesh = PrepareKitMesh(scale);
    if (kitMesh == nullptr)
        return;
    m_Mesh->AddUser(m_MeshUserNode, *this);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveDeferredColliderErrors(*this);
    const physkit::PxMeshScale meshScale(ToPx(scale), physkit::PxQuat());
    if (m_Convex)
    {
        CreateWithGeometry(physkit::PxConvexMeshGeometry(static_cast<physkit::PxConvexMesh*>(kitMesh), meshScale),
                           ignore);
    }
    else
    {
        const Rigidbody* body = FindNewAttachedRigidbody(ignore);
        const char* refusal = body != nullptr && !body->GetIsKinematic() ? kConcaveBodyMessage
                              : m_IsTrigger                              ? kConcaveTriggerShapeMessage
                                                                         : nullptr;
        if (refusal != nullptr)
        {
            QueueMessage(refusal);
            ReleaseOwnedKitMesh(kitMesh);
            return;
        }
        CreateWithGeometry(physkit::PxTriangleMeshGeometry(static_cast<physkit::PxTriangleMesh*>(kitMesh), meshScale),
                           ignore);
    }
    // An owned copy lives as long as its shape.
    if (m_Shape == nullptr)
        ReleaseOwnedKitMesh(kitMesh);
    m_MeshChanged = false;
}

void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    void* oldKitMesh = ShapeKitMesh();
    const bool ownedOld = !m_UsesSharedKitMesh;
    Vector3f scale;
    void* kitMesh = PrepareKitMesh(scale);
    const physkit::PxMeshScale meshScale(ToPx(scale), physkit::PxQuat());
    if (kitMesh == nullptr || !meshScale.isValid())
    {
        ReleaseOwnedKitMesh(kitMesh);
        // The old geometry stays, and with it whose kit mesh it is.
        m_UsesSharedKitMesh = !ownedOld;
        WarningStringWithInstanceID(kScaleFailedMessage, GetInstanceID());
        return;
    }
    physkit::PxConvexMeshGeometry convex;
    physkit::PxTriangleMeshGeometry triangles;
    bool applied = false;
    if (m_Convex && m_Shape->getConvexMeshGeometry(convex))
    {
        convex.convexMesh = static_cast<physkit::PxConvexMesh*>(kitMesh);
        convex.scale = meshScale;
        m_Shape->setGeometry(convex);
        applied = true;
    }
    else if (!m_Convex && m_Shape->getTriangleMeshGeometry(triangles))
    {
        triangles.triangleMesh = static_cast<physkit::PxTriangleMesh*>(kitMesh);
        triangles.scale = meshScale;
        m_Shape->setGeometry(triangles);
        applied = true;
    }
    // The shape holds what it uses; the collider's own reference to a copy nobody uses goes.
    if (!applied)
    {
        ReleaseOwnedKitMesh(kitMesh);
        m_UsesSharedKitMesh = !ownedOld;
    }
    else if (ownedOld && oldKitMesh != kitMesh)
        ReleaseKitMesh(oldKitMesh, m_Convex);
}

void MeshCollider::Cleanup()
{
    LeaveLists();
    if (m_Shape != nullptr)
    {
        void* kitMesh = ShapeKitMesh();
        const bool convex = m_Shape->getGeometryType() == physkit::PxGeometryType::eCONVEXMESH;
        Super::Cleanup();
        if (!m_UsesSharedKitMesh)
            ReleaseKitMesh(kitMesh, convex);
    }
    m_MeshChanged = false;
}

void MeshCollider::TransformChanged(int changeBits)
{
    Super::TransformChanged(changeBits);
    if (m_Shape == nullptr && IsActiveAndEnabled())
        Create(nullptr);
}
