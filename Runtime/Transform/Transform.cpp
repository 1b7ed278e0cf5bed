#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Objects/TransformHierarchyInterface.h"

namespace
{
const float kScaleKindEpsilon = 0.0001f;
const float kQuaternionNormalizeEpsilon = 0.00001f;
const float kInverseScaleEpsilon = 0.00001f;
const float kDeferredEpsilon = 0.00001f;
const int kChainCapacity = 32;
const int kMaxFindDepth = 2000;

Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float length = Magnitude(q);
    if (length < kQuaternionNormalizeEpsilon)
        return Quaternionf::identity();
    return q / length;
}

float InverseSafe(float value)
{
    return std::fabs(value) > kInverseScaleEpsilon ? 1.0f / value : 0.0f;
}

Vector3f InverseSafe(const Vector3f& scale)
{
    return Vector3f(InverseSafe(scale.x), InverseSafe(scale.y), InverseSafe(scale.z));
}

// One step of carrying a point from a Transform's space into its parent's.
Vector3f ToParentSpace(const Vector3f& point, const Quaternionf& rotation, const Vector3f& position,
                       const Vector3f& scale)
{
    return RotateVectorByQuat(rotation, Scale(point, scale)) + position;
}

bool IsNonFinite(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) == 0x7F800000u;
}

void DispatchToGameObject(Transform& transform, const MessageIdentifier& message)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
    {
        MessageData data;
        gameObject->DispatchMessage(message, data);
    }
}

// The recursion counter of path lookups, one for the process.
int gFindByPathDepth = 0;

struct FindDepthGuard
{
    FindDepthGuard() { ++gFindByPathDepth; }
    ~FindDepthGuard() { --gFindByPathDepth; }
};

Transform* AsTransform(Component* component)
{
    return static_cast<Transform*>(component);
}

// What game objects ask of the hierarchy, answered by the real Transforms. A stand-in component
// in a Transform's place (tests of the object model) is answered as a root without children.
class TransformHierarchy : public TransformHierarchyInterface
{
public:
    Component* GetParent(Component& transform) override
    {
        Transform* t = dynamic_cast<Transform*>(&transform);
        return t != nullptr ? t->GetParent() : nullptr;
    }
    int GetChildCount(Component& transform) override
    {
        Transform* t = dynamic_cast<Transform*>(&transform);
        return t != nullptr ? t->GetChildrenCount() : 0;
    }
    Component* GetChild(Component& transform, int index) override
    {
        return &static_cast<Transform&>(transform).GetChild(index);
    }
    void MergeTransform(Component& source, Component& destination, bool withValues) override;
    void RemoveFromParent(Component& transform) override
    {
        if (Transform* t = dynamic_cast<Transform*>(&transform))
            t->RemoveFromParent(true);
    }
};

void TransformHierarchy::MergeTransform(Component& sourceComponent, Component& destinationComponent,
                                        bool withValues)
{
    Transform* sourcePointer = dynamic_cast<Transform*>(&sourceComponent);
    Transform* destinationPointer = dynamic_cast<Transform*>(&destinationComponent);
    if (sourcePointer == nullptr || destinationPointer == nullptr || sourcePointer == destinationPointer)
        return;
    Transform& source = *sourcePointer;
    Transform& destination = *destinationPointer;

    // The destination takes the source's place among its father's children.
    destination.RemoveFromParent(false);
    destination.UnlinkFromSceneRootList();
    if (Transform* father = source.GetParent())
    {
        Transform::iterator place = father->FindChild(&source);
        if (place != father->GetChildrenInternal().end())
            *place = &destination;
        else
            father->GetChildrenInternal().push_back(&destination);
        destination.SetParentInternal(father);
        source.SetParentInternal(nullptr);
    }
    else if (SceneRootList* scene = source.GetSceneRootList())
    {
        source.UnlinkFromSceneRootList();
        LinkTransformToSceneRoots(*scene, destination);
    }

    for (Transform* child : source.GetChildren())
    {
        child->SetParentInternal(&destination);
        destination.GetChildrenInternal().push_back(child);
    }
    source.GetChildrenInternal().clear();

    if (withValues)
        destination.CopyLocalTRS(source);
    destination.InvalidateCachedMatrices();
}

TransformHierarchy gTransformHierarchy;
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(Transform)

void Transform::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Transform, Component, &ProduceHelper<Transform>, false);
}

void Transform::InitializeClass()
{
    SetTransformHierarchyInterface(&gTransformHierarchy);
}

void Transform::CleanupClass()
{
    if (GetTransformHierarchyInterface() == &gTransformHierarchy)
        SetTransformHierarchyInterface(nullptr);
}

Transform::Transform(MemoryLabel label)
    : Component(label),
      m_LocalRotation(Quaternionf::identity()),
      m_LocalPosition(Vector3f::zero),
      m_LocalScale(Vector3f::one),
      m_HasTransformChangedReceivers(false),
      m_CachedTransformType(0),
      m_CacheValid(false),
      m_PendingChangeMask(kTRSChanged),
      m_ScaleKind(kNoScaleTransform),
      m_Children(label),
      m_Father(nullptr),
      m_SceneRootList(nullptr)
{
    m_SceneRootNode.owner = this;
}

Transform::~Transform()
{
    // Nothing may keep pointing here: a Transform freed without going through the destroy path
    // leaves its father's list, its children and its scene list.
    if (m_Father != nullptr)
    {
        iterator place = m_Father->FindChild(this);
        if (place != m_Father->m_Children.end())
            m_Father->m_Children.erase(place);
    }
    for (Transform* child : m_Children)
        if (child != nullptr && child->m_Father == this)
            child->m_Father = nullptr;
    UnlinkFromSceneRootList();
}

void Transform::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    if (m_Father == nullptr)
        UnlinkFromSceneRootList();
}

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    UpdateScaleKind();
    m_CacheValid = false;
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kTRSChanged);
}

uint32_t Transform::GetMessageMask()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !HasMessageHandlerRegistry() || kTransformChanged.messageID < 0)
        return 0;
    const MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (registry.HasMessage(gameObject->GetComponentClassIDAtIndex(i), kTransformChanged.messageID))
            return 8;
    return 0;
}

void Transform::OnMessageMaskChanged(uint32_t mask)
{
    m_HasTransformChangedReceivers = (mask & 8) != 0;
}

// ---- Local values ----

void Transform::SetLocalPosition(const Vector3f& position)
{
    if (position == m_LocalPosition)
        return;
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    if (rotation == m_LocalRotation)
        return;
    m_LocalRotation = rotation;
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalRotationNormalized(const Quaternionf& rotation)
{
    SetLocalRotation(NormalizeSafe(rotation));
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    Quaternionf rotation;
    QuaternionFromEuler(rotation, degrees * 0.017453294f, kOrderZXY);
    SetLocalRotationNormalized(rotation);
}

Vector3f Transform::GetLocalEulerAngles() const
{
    Vector3f euler;
    EulerFromQuaternion(euler, NormalizeSafe(m_LocalRotation), kOrderZXY);
    for (int i = 0; i < 3; ++i)
    {
        if (euler[i] < -0.0001f)
            euler[i] += 6.2831855f;
        else if (euler[i] > 6.2830853f)
            euler[i] -= 6.2831855f;
    }
    return euler * 57.295776f;
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (scale == m_LocalScale)
        return;
    m_LocalScale = scale;
    UpdateScaleKind();
    SendTransformChanged(kTRSChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    const Quaternionf normalized = NormalizeSafe(rotation);
    if (normalized == m_LocalRotation && position == m_LocalPosition && scale == m_LocalScale)
        return;
    m_LocalRotation = normalized;
    m_LocalPosition = position;
    if (scale == m_LocalScale)
    {
        UpdateScaleKind();
        SendTransformChanged(kPositionChanged | kRotationChanged);
    }
    else
    {
        m_LocalScale = scale;
        UpdateScaleKind();
        SendTransformChanged(kTRSChanged);
    }
}

void Transform::CopyLocalTRS(const Transform& source)
{
    m_LocalRotation = source.m_LocalRotation;
    m_LocalPosition = source.m_LocalPosition;
    m_LocalScale = source.m_LocalScale;
    m_ScaleKind = source.m_ScaleKind;
}

void Transform::UpdateScaleKind()
{
    const float x = m_LocalScale.x, y = m_LocalScale.y, z = m_LocalScale.z;
    if (std::fabs(x - y) > kScaleKindEpsilon || std::fabs(y - z) > kScaleKindEpsilon)
        m_ScaleKind = x * y * z < 0.0f ? kMirroredScaleTransform : kNonUniformScaleTransform;
    else if (std::fabs(x - 1.0f) > kScaleKindEpsilon)
        m_ScaleKind = x < 0.0f ? kMirroredScaleTransform : kUniformScaleTransform;
    else
        m_ScaleKind = kNoScaleTransform;
}

// ---- World queries ----

Vector3f Transform::GetPosition() const
{
    Vector3f position = m_LocalPosition;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        position = ToParentSpace(position, t->m_LocalRotation, t->m_LocalPosition, t->m_LocalScale);
    return position;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        rotation = t->m_LocalRotation * rotation;
    return rotation;
}

Quaternionf Transform::GetParentRotation() const
{
    return m_Father != nullptr ? m_Father->GetRotation() : Quaternionf::identity();
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
    {
        position = ToParentSpace(position, t->m_LocalRotation, t->m_LocalPosition, t->m_LocalScale);
        rotation = t->m_LocalRotation * rotation;
    }
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f result = point;
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        result = ToParentSpace(result, t->m_LocalRotation, t->m_LocalPosition, t->m_LocalScale);
    return result;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    Vector3f local = m_Father != nullptr ? m_Father->InverseTransformPoint(point) : point;
    local -= m_LocalPosition;
    local = RotateVectorByQuat(Conjugate(m_LocalRotation), local);
    if (m_ScaleKind != kNoScaleTransform)
        local = Scale(local, InverseSafe(m_LocalScale));
    return local;
}

Vector3f Transform::InverseTransformPointFromParent(const Vector3f& point) const
{
    return m_Father != nullptr ? m_Father->InverseTransformPoint(point) : point;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    const Matrix3x3f local = Matrix3x3f::MakeFromQuaternion(m_LocalRotation) * Matrix3x3f::MakeScale(m_LocalScale);
    if (m_Father == nullptr)
        return local;
    return m_Father->GetWorldRotationAndScale() * local;
}

Vector3f Transform::GetWorldScaleDiagonal() const
{
    const Matrix3x3f unrotated =
        Matrix3x3f::MakeFromQuaternion(Conjugate(GetRotation())) * GetWorldRotationAndScale();
    return Vector3f(unrotated.Get(0, 0), unrotated.Get(1, 1), unrotated.Get(2, 2));
}

int Transform::GetLocalToWorldMatrix(Matrix4x4f& out)
{
    return CalculateTransformMatrix(out);
}

void Transform::GetWorldToLocalMatrix(Matrix4x4f& out) const
{
    out = Matrix4x4f::MakeInverseTranslationRotation(m_LocalPosition, m_LocalRotation);
    if (m_ScaleKind != kNoScaleTransform)
        out = Matrix4x4f::MakeScale(InverseSafe(m_LocalScale)) * out;
    if (m_Father != nullptr)
    {
        Matrix4x4f fatherMatrix;
        m_Father->GetWorldToLocalMatrix(fatherMatrix);
        out = out * fatherMatrix;
    }
}

void Transform::GetLocalToWorldMatrixNoScale(Matrix4x4f& out) const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    out = Matrix4x4f::MakeTranslationRotation(position, rotation);
}

void Transform::GetWorldToLocalMatrixNoScale(Matrix4x4f& out) const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    out = Matrix4x4f::MakeInverseTranslationRotation(position, rotation);
}

int Transform::GetPositionRotationAndTransformType(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    int bits = m_ScaleKind & ~kOddNegativeScaleTransform;
    int mirror = m_ScaleKind & kOddNegativeScaleTransform;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
    {
        position = ToParentSpace(position, t->m_LocalRotation, t->m_LocalPosition, t->m_LocalScale);
        rotation = t->m_LocalRotation * rotation;
        bits |= t->m_ScaleKind & ~kOddNegativeScaleTransform;
        mirror ^= t->m_ScaleKind & kOddNegativeScaleTransform;
    }
    if (bits & kNonUniformScaleTransform)
        bits &= ~kUniformScaleTransform;
    return bits | mirror;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        if (t == &other)
            return true;
    return false;
}

// ---- World setters ----

void Transform::SetPosition(const Vector3f& position)
{
    SetLocalPosition(InverseTransformPointFromParent(position));
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetLocalRotation(m_Father != nullptr ? Conjugate(GetParentRotation()) * rotation : rotation);
}

void Transform::SetRotationNormalized(const Quaternionf& rotation)
{
    const Quaternionf local = m_Father != nullptr ? Conjugate(GetParentRotation()) * rotation : rotation;
    SetLocalRotation(NormalizeSafe(local));
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationSilently(position, rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation)
{
    m_LocalPosition = InverseTransformPointFromParent(position);
    const Quaternionf local = m_Father != nullptr ? Conjugate(GetParentRotation()) * rotation : rotation;
    m_LocalRotation = NormalizeSafe(local);
}

void Transform::SetPositionSilently(const Vector3f& position)
{
    m_LocalPosition = InverseTransformPointFromParent(position);
}

void Transform::SetRotationSilently(const Quaternionf& rotation)
{
    m_LocalRotation = m_Father != nullptr ? Conjugate(GetParentRotation()) * rotation : rotation;
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    m_LocalScale = Vector3f::one;
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    const Matrix3x3f local = inverse * worldRotationAndScale;
    m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    UpdateScaleKind();
}

void Transform::MoveLocalPointTo(const Vector3f& target, const Vector3f& localPoint)
{
    SetPosition(GetPosition() + (target - TransformPoint(localPoint)));
}

void Transform::RotateAround(const Vector3f& worldAxis, float radians)
{
    Vector3f axis = InverseTransformDirection(worldAxis);
    if (!(SqrMagnitude(axis) > 0.00001f))
        return;
    axis = Normalize(axis);
    const Quaternionf turn = AxisAngleToQuaternion(axis, radians);
    m_LocalRotation = NormalizeSafe(m_LocalRotation * turn);
    SendTransformChanged(kRotationChanged);
}

// ---- Deferred setters ----

void Transform::SetLocalPositionDeferred(const Vector3f& position)
{
    if (SqrMagnitude(position - m_LocalPosition) > kDeferredEpsilon * kDeferredEpsilon)
    {
        m_LocalPosition = position;
        AddPendingChange(kPositionChanged);
    }
}

void Transform::SetLocalRotationDeferred(const Quaternionf& rotation)
{
    const float epsilon = kDeferredEpsilon * kDeferredEpsilon;
    if (SqrMagnitude(rotation - m_LocalRotation) > epsilon && SqrMagnitude(-rotation - m_LocalRotation) > epsilon)
    {
        m_LocalRotation = rotation;
        AddPendingChange(kRotationChanged);
    }
}

void Transform::SetLocalScaleDeferred(const Vector3f& scale)
{
    if (SqrMagnitude(scale - m_LocalScale) > kDeferredEpsilon * kDeferredEpsilon)
    {
        m_LocalScale = scale;
        AddPendingChange(kScaleChanged);
        UpdateScaleKind();
    }
}

void Transform::SendPendingChanges()
{
    if (m_PendingChangeMask != 0)
    {
        SendTransformChanged(m_PendingChangeMask);
        return;
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendPendingChanges();
}

// ---- Notification and cache ----

void Transform::SendTransformChanged(int mask)
{
    const int pending = m_PendingChangeMask;
    m_PendingChangeMask = 0;
    m_CacheValid = false;

    const int combined = mask | pending;
    const int childMask = combined | kPositionChanged | kChangedByAncestor;
    const int reported = pending != 0 ? combined & ~kChangedByAncestor : combined;

    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && (m_HasTransformChangedReceivers || (reported & kParentChanged)))
    {
        if (m_HasTransformChangedReceivers)
        {
            MessageData data;
            data.SetData<int>(reported, kMessageParameterInt);
            gameObject->DispatchMessage(kTransformChanged, data);
        }
        if (reported & (kParentChanged | kSiblingOrderChanged))
        {
            gameObject->UpdateActiveAfterParentChange();
            MessageData data;
            gameObject->DispatchMessage(kTransformParentChanged, data);
        }
    }

    // Handlers may re-parent: the count is read again on every step.
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendTransformChanged(childMask);
}

void Transform::InvalidateCachedMatrices()
{
    m_CacheValid = false;
    for (Transform* child : m_Children)
        child->InvalidateCachedMatrices();
}

void Transform::SendBeforeTransformParentChanged()
{
    DispatchToGameObject(*this, kBeforeTransformParentChanged);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendBeforeTransformParentChanged();
}

void Transform::BroadcastMessageToHierarchy(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->DispatchMessage(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->BroadcastMessageToHierarchy(message, data);
}

Matrix4x4f Transform::GetLocalMatrix() const
{
    if (m_ScaleKind != kNoScaleTransform)
        return Matrix4x4f::MakeTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return Matrix4x4f::MakeTranslationRotation(m_LocalPosition, m_LocalRotation);
}

int CombineTransformType(int bits, const Transform& transform)
{
    if (bits & kOddNegativeScaleTransform)
    {
        bits &= ~kOddNegativeScaleTransform;
        for (const Transform* t = &transform; t != nullptr; t = t->GetParent())
        {
            const int kind = t->GetScaleKind();
            bits = (bits | (kind & ~kOddNegativeScaleTransform)) ^ (kind & kOddNegativeScaleTransform);
        }
    }
    if (bits & kNonUniformScaleTransform)
        bits &= ~kUniformScaleTransform;
    return bits;
}

int Transform::CalculateTransformMatrix(Matrix4x4f& out)
{
    if (m_CacheValid)
    {
        out = m_CachedMatrix;
        return m_CachedTransformType;
    }

    // Up to 31 uncached Transforms (this one and 30 ancestors) are filled on the way down, so
    // siblings and descendants reuse their caches; a deeper uncached ancestor is computed first.
    Transform* chain[kChainCapacity];
    int count = 0;
    Transform* above = this;
    while (above != nullptr && !above->m_CacheValid && count < kChainCapacity - 1)
    {
        chain[count++] = above;
        above = above->m_Father;
    }
    int bits = 0;
    if (above != nullptr && !above->m_CacheValid)
    {
        Matrix4x4f unused;
        bits = above->CalculateTransformMatrixIterative(unused);
    }

    for (int i = count - 1; i >= 0; --i)
    {
        Transform& t = *chain[i];
        const Matrix4x4f local = t.GetLocalMatrix();
        Transform* father = t.m_Father;
        if (father != nullptr && father->m_CacheValid)
        {
            MultiplyMatrices4x4(father->m_CachedMatrix, local, t.m_CachedMatrix);
            bits = father->m_CachedTransformType | bits | t.m_ScaleKind;
        }
        else
        {
            t.m_CachedMatrix = local;
            bits = bits | t.m_ScaleKind;
        }
        t.m_CachedTransformType = uint8_t(CombineTransformType(bits, t));
        t.m_CacheValid = true;
    }

    out = m_CachedMatrix;
    return m_CachedTransformType;
}

int Transform::CalculateTransformMatrixIterative(Matrix4x4f& out)
{
    if (m_CacheValid)
    {
        out = m_CachedMatrix;
        return m_CachedTransformType;
    }
    out = GetLocalMatrix();
    int bits = m_ScaleKind;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
    {
        if (t->m_CacheValid)
        {
            out = t->m_CachedMatrix * out;
            bits |= t->m_CachedTransformType;
            break;
        }
        out = t->GetLocalMatrix() * out;
        bits |= t->m_ScaleKind;
    }
    m_CachedMatrix = out;
    m_CachedTransformType = uint8_t(CombineTransformType(bits, *this));
    m_CacheValid = true;
    return bits;
}

// ---- Hierarchy ----

Transform::iterator Transform::FindChild(const Transform* child)
{
    for (iterator i = m_Children.begin(); i != m_Children.end(); ++i)
        if (*i == child)
            return i;
    return m_Children.end();
}

void Transform::RemoveChildFromList(Transform* child)
{
    iterator place = FindChild(child);
    if (place != m_Children.end())
        m_Children.erase(place);
}

bool Transform::DropFatherNotListingThis()
{
    if (m_Father == nullptr || m_Father->FindChild(this) != m_Father->m_Children.end())
        return false;
    m_Father = nullptr;
    InvalidateCachedMatrices();
    return true;
}

int Transform::GetSiblingIndex() const
{
    if (m_Father == nullptr)
        return 0;
    for (size_t i = 0; i < m_Father->m_Children.size(); ++i)
        if (m_Father->m_Children[i] == this)
            return int(i);
    return -1;
}

void Transform::GetRectAndWorldPosition(Vector3f& position, Rectf& rect)
{
    position = GetPosition();
    rect = Rectf();
}

void Transform::RestoreRectAfterReparent(const Vector3f&, const Rectf&)
{
}

bool Transform::SetParent(Transform* newParent, bool keepWorldPose)
{
    if (newParent == m_Father)
        return true;

    GameObject* gameObject = GetGameObjectPtr();
    if ((gameObject != nullptr && gameObject->IsDestroying()) ||
        (newParent != nullptr && newParent->GetGameObjectPtr() != nullptr &&
         newParent->GetGameObjectPtr()->IsDestroying()))
        return false;

    const bool fatherActivating = m_Father != nullptr && m_Father->GetGameObjectPtr() != nullptr &&
                                  m_Father->GetGameObjectPtr()->IsActivating();
    const bool newParentActivating = newParent != nullptr && newParent->GetGameObjectPtr() != nullptr &&
                                     newParent->GetGameObjectPtr()->IsActivating();
    if (fatherActivating || newParentActivating)
    {
        ErrorStringWithInstanceID("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                                  GetInstanceID());
        return false;
    }

    for (const Transform* t = newParent; t != nullptr; t = t->m_Father)
        if (t == this)
            return false;

    SendBeforeTransformParentChanged();

    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    if (keepWorldPose)
    {
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = GetWorldRotationAndScale();
    }
    const bool keepRect = IsRectTransform();
    Vector3f rectWorldPosition;
    Rectf rect;
    if (keepRect)
        GetRectAndWorldPosition(rectWorldPosition, rect);

    Transform* oldFather = m_Father;
    if (oldFather != nullptr)
        oldFather->RemoveChildFromList(this);
    if (newParent != nullptr)
        newParent->m_Children.push_back(this);
    m_Father = newParent;

    int mask;
    if (keepWorldPose)
    {
        SetPositionAndRotationSilently(worldPosition, worldRotation);
        SetWorldRotationAndScale(worldRotationAndScale);
        if (keepRect)
            RestoreRectAfterReparent(rectWorldPosition, rect);
        mask = kParentChanged;
    }
    else
    {
        mask = kParentChanged | kTRSChanged;
    }

    SendTransformChanged(mask);
    if (oldFather != nullptr)
        DispatchToGameObject(*oldFather, kTransformChildrenChanged);
    if (newParent != nullptr)
        DispatchToGameObject(*newParent, kTransformChildrenChanged);

    if (oldFather == nullptr)
    {
        UnlinkFromSceneRootList();
    }
    else if (newParent == nullptr)
    {
        SceneRootList* scene = GetActiveSceneRootList();
        if (scene != nullptr && m_Father == nullptr && !IsPersistent())
            LinkTransformToSceneRoots(*scene, *this);
    }

    InvalidateCachedMatrices();
    return true;
}

void Transform::RemoveFromParent(bool notify)
{
    Transform* father = m_Father;
    if (father == nullptr)
        return;
    const bool notifies = notify && GetGameObjectPtr() != nullptr;
    if (notifies)
        SendBeforeTransformParentChanged();
    father->RemoveChildFromList(this);
    if (notifies)
    {
        SendTransformChanged(kParentChanged);
        DispatchToGameObject(*father, kTransformChildrenChanged);
    }
    // The Transform is no longer among its father's children, so it no longer names him either.
    // The link goes only after the notification, so the components of a game object that is
    // being destroyed keep the active state they had under that father.
    m_Father = nullptr;
}

void Transform::SetSiblingIndex(int index, bool notify)
{
    if (m_Father == nullptr)
        return;
    TransformList& siblings = m_Father->m_Children;
    const int count = int(siblings.size());
    if (index >= 0 && index < count && siblings[index] == this)
        return;
    int target = index < count - 1 ? index : count - 1;
    if (target < 0)
        target = 0;
    m_Father->RemoveChildFromList(this);
    siblings.insert(siblings.begin() + target, this);
    if (notify)
        SendTransformChanged(kSiblingOrderChanged);
}

Transform* Transform::FindByPath(const char* path, bool onlyActive)
{
    FindDepthGuard guard;
    if (gFindByPathDepth > kMaxFindDepth)
        return nullptr;
    if (path == nullptr || *path == '\0')
        return this;

    if (std::strcmp(path, "..") == 0)
        return m_Father;
    if (std::strncmp(path, "../", 3) == 0)
        return m_Father != nullptr ? m_Father->FindByPath(path + 3, false) : nullptr;
    if (path[0] == '/')
        return FindByRootPath(path);

    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? size_t(slash - path) : std::strlen(path);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        GameObject* gameObject = child->GetGameObjectPtr();
        if (onlyActive && (gameObject == nullptr || !gameObject->IsActiveInHierarchy()))
            continue;
        const char* name = child->GetName();
        if (std::strlen(name) != length || std::strncmp(name, path, length) != 0)
            continue;
        if (slash == nullptr)
            return child;
        if (Transform* found = child->FindByPath(slash + 1, false))
            return found;
    }
    return nullptr;
}

Transform* Transform::FindByRootPath(const char* path)
{
    FindDepthGuard guard;
    if (gFindByPathDepth > kMaxFindDepth || path == nullptr)
        return nullptr;
    const bool rootOnly = path[0] == '/';
    if (rootOnly)
        ++path;
    if (*path == '\0')
        return nullptr;

    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? size_t(slash - path) : std::strlen(path);
    Transform* result = nullptr;
    auto tryGameObject = [&](GameObject& gameObject) {
        if (result != nullptr)
            return;
        const char* name = gameObject.GetName();
        if (std::strlen(name) != length || std::strncmp(name, path, length) != 0)
            return;
        Transform* transform = AsTransform(gameObject.QueryTransform());
        if (transform == nullptr || (rootOnly && transform->m_Father != nullptr))
            return;
        if (slash == nullptr)
            result = transform;
        else
            result = transform->FindByPath(slash + 1, true);
    };
    ActiveGameObjectLists& lists = GetActiveGameObjectLists();
    lists.tagged.ForEach(tryGameObject);
    lists.untagged.ForEach(tryGameObject);
    return result;
}

EngineString Transform::GetPathFrom(const Transform* stop) const
{
    EngineString path;
    for (const Transform* t = this; t != nullptr && t != stop; t = t->m_Father)
    {
        EngineString part(t->GetName());
        if (!path.empty())
            part += "/";
        part += path;
        path = part;
    }
    return path;
}

// ---- Scene roots ----

void Transform::UnlinkFromSceneRootList()
{
    m_SceneRootNode.RemoveFromList();
    m_SceneRootList = nullptr;
}

void LinkTransformToSceneRoots(SceneRootList& scene, Transform& transform)
{
    scene.push_back(transform.m_SceneRootNode);
    transform.m_SceneRootList = &scene;
}

void Transform::LinkToSceneAfterLoad()
{
    if (m_SceneRootNode.IsInList())
        return;
    SceneRootList* scene = GetLoadingSceneRootList();
    if (scene == nullptr)
        scene = GetActiveSceneRootList();
    if (m_Father == nullptr && scene != nullptr && !IsPersistent())
        LinkTransformToSceneRoots(*scene, *this);
}

// ---- Loading ----

void Transform::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (mode == kDefaultAwakeMode)
    {
        InvalidateCachedMatrices();
        UpdateScaleKind();
        SendTransformChanged(kTRSChanged | kPositionFromRectUpdate);
    }
    LinkToSceneAfterLoad();
}

bool Transform::IsOnFatherLoop() const
{
    const Transform* slow = this;
    const Transform* fast = this;
    while (fast != nullptr && fast->m_Father != nullptr)
    {
        slow = slow->m_Father;
        fast = fast->m_Father->m_Father;
        if (slow == fast)
            break;
    }
    if (fast == nullptr || fast->m_Father == nullptr)
        return false;
    const Transform* onLoop = slow;
    do
    {
        if (onLoop == this)
            return true;
        onLoop = onLoop->m_Father;
    } while (onLoop != slow);
    return false;
}

void Transform::ReportUnresolvedChild(const FileReference& where) const
{
    const GameObject* gameObject = GetGameObjectPtr();
    ErrorStringWithInstanceID(FormatString("Transform of '%s': its child at path ID %lld in file %d resolves to no "
                                           "transform and is dropped",
                                           gameObject != nullptr ? gameObject->GetName() : "",
                                           (long long)where.pathID, where.fileID),
                              GetInstanceID());
}

void Transform::CheckConsistency()
{
    float* values[] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                       &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x,
                       &m_LocalScale.y,    &m_LocalScale.z};
    for (float* value : values)
        if (IsNonFinite(*value))
            *value = 0.0f;
    m_LocalRotation = NormalizeSafe(m_LocalRotation);

    // Damaged data can make a transform its own ancestor; every walk over the hierarchy would then
    // recurse forever, so the loop is cut here. The chain is walked at two speeds, so a loop further
    // up (which that transform's own check cuts) cannot trap this walk.
    if (IsOnFatherLoop())
    {
        ErrorStringWithInstanceID("CheckConsistency: Transform is its own ancestor; detached from its parent",
                                  GetInstanceID());
        iterator link = m_Father->FindChild(this);
        if (link != m_Father->m_Children.end())
            m_Father->m_Children.erase(link);
        m_Father = nullptr;
    }

    if (m_Father != nullptr && m_Father->FindChild(this) == m_Father->m_Children.end())
        m_Father->m_Children.push_back(this);

    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ErrorStringWithInstanceID("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (child->m_Father != this)
        {
            ErrorStringWithInstanceID("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        bool removedDuplicate = false;
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j] == child)
            {
                m_Children.erase(m_Children.begin() + j);
                removedDuplicate = true;
            }
            else
            {
                ++j;
            }
        }
        if (removedDuplicate)
            ErrorStringWithInstanceID(
                "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links "
                "from parent",
                child->GetInstanceID());
        ++i;
    }

    // Last: the component's own repair can re-attach it to its game object, which wakes it and walks
    // the children, so the links must be sound by then.
    Super::CheckConsistency();
}
