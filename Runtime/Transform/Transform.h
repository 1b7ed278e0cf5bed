#pragma once
#include <cstdint>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/SceneRootList.h"
#include "Runtime/Transform/TransformScaleKind.h"

// Bits of the change mask sent with every notification.
enum TransformChangeMask
{
    kPositionChanged = 0x01,
    kRotationChanged = 0x02,
    kScaleChanged = 0x08,
    kTRSChanged = kPositionChanged | kRotationChanged | kScaleChanged,
    kParentChanged = 0x20,
    kPositionFromRectUpdate = 0x40,
    kSiblingOrderChanged = 0x80,
    kChangedByAncestor = 0x100,
};

// Position, rotation and scale of a game object relative to its parent, and its place in the
// tree of parents and children.
class Transform : public Component
{
    DECLARE_OBJECT_CLASS(Transform, Component, 4, "Transform")
    DECLARE_OBJECT_SERIALIZE()

    typedef dynamic_array<Transform*> TransformList;
    typedef TransformList::iterator iterator;

    explicit Transform(MemoryLabel label);
    ~Transform() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    uint32_t GetMessageMask() override;
    void OnMessageMaskChanged(uint32_t mask) override;

    // Local values.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalRotationNormalized(const Quaternionf& rotation);
    void SetLocalEulerAngles(const Vector3f& degrees);
    Vector3f GetLocalEulerAngles() const;
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void CopyLocalTRS(const Transform& source);

    // World queries.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Vector3f GetWorldScaleDiagonal() const;
    int GetLocalToWorldMatrix(Matrix4x4f& out);
    void GetWorldToLocalMatrix(Matrix4x4f& out) const;
    void GetLocalToWorldMatrixNoScale(Matrix4x4f& out) const;
    void GetWorldToLocalMatrixNoScale(Matrix4x4f& out) const;
    int GetPositionRotationAndTransformType(Vector3f& position, Quaternionf& rotation) const;
    int GetDepth() const;
    bool IsChildOf(const Transform& other) const;

    // World setters.
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationNormalized(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionSilently(const Vector3f& position);
    void SetRotationSilently(const Quaternionf& rotation);
    void SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);
    void MoveLocalPointTo(const Vector3f& target, const Vector3f& localPoint);
    void RotateAround(const Vector3f& worldAxis, float radians);

    // Deferred setters: many writes, one notification through SendPendingChanges.
    void SetLocalPositionDeferred(const Vector3f& position);
    void SetLocalRotationDeferred(const Quaternionf& rotation);
    void SetLocalScaleDeferred(const Vector3f& scale);
    void SendPendingChanges();

    // Hierarchy.
    Transform* GetParent() const { return m_Father; }
    int GetChildrenCount() const { return int(m_Children.size()); }
    Transform& GetChild(int index) const { return *m_Children[index]; }
    const TransformList& GetChildren() const { return m_Children; }
    TransformList& GetChildrenInternal() { return m_Children; }
    void SetParentInternal(Transform* father) { m_Father = father; }
    bool SetParent(Transform* newParent, bool keepWorldPose = true);
    void RemoveFromParent(bool notify);
    void SetSiblingIndex(int index, bool notify = true);
    int GetSiblingIndex() const;
    iterator FindChild(const Transform* child);
    // True when following the fathers from here comes back here (only damaged data does that).
    bool IsOnFatherLoop() const;
    void RemoveChildFromList(Transform* child);
    // A copy made through the transfer keeps the source's father, whose children do not list it:
    // such a one-sided father is dropped and the copy starts as a root. Answers whether it was.
    bool DropFatherNotListingThis();
    Transform* FindByPath(const char* path, bool onlyActive = false);
    static Transform* FindByRootPath(const char* path);
    EngineString GetPathFrom(const Transform* stop) const;

    // Notification and cache.
    void SendTransformChanged(int mask);
    void InvalidateCachedMatrices();
    void SendBeforeTransformParentChanged();
    void BroadcastMessageToHierarchy(const MessageIdentifier& message, MessageData& data);
    void UpdateScaleKind();
    int CalculateTransformMatrix(Matrix4x4f& out);
    int CalculateTransformMatrixIterative(Matrix4x4f& out);

    int GetScaleKind() const { return m_ScaleKind; }
    bool IsCacheValid() const { return m_CacheValid; }
    int GetPendingChangeMask() const { return m_PendingChangeMask; }
    bool HasTransformChangedReceivers() const { return m_HasTransformChangedReceivers; }

    // Scene roots.
    SceneRootList* GetSceneRootList() const { return m_SceneRootList; }
    bool IsInSceneRootList() const { return m_SceneRootNode.IsInList(); }
    void UnlinkFromSceneRootList();
    void ForgetSceneRootList() { m_SceneRootList = nullptr; }
    friend void LinkTransformToSceneRoots(SceneRootList& scene, Transform& transform);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    enum
    {
        kValueMetaFlags = 0x800 | 0x200000,
        kChildrenMetaFlags = 0x10041,
        kFatherMetaFlags = 0x10001,
        // Transfer option under which the hierarchy links are left out.
        kTransferSkipHierarchy = 0x40,
    };

protected:
    // Whether this Transform is exactly a RectTransform (the re-parent keeps its rectangle).
    virtual bool IsRectTransform() const { return false; }
    virtual void GetRectAndWorldPosition(Vector3f& position, Rectf& rect);
    virtual void RestoreRectAfterReparent(const Vector3f& position, const Rectf& rect);

    void SetHasTransformChangedReceivers(bool receivers) { m_HasTransformChangedReceivers = receivers; }
    void AddPendingChange(int mask) { m_PendingChangeMask = uint8_t(m_PendingChangeMask | mask); }
    Vector3f& LocalPositionInternal() { return m_LocalPosition; }

private:
    template <class TransferFunction>
    void TransferChildren(TransferFunction& transfer);
    void ReportUnresolvedChild(const FileReference& where) const;
    Matrix4x4f GetLocalMatrix() const;
    Quaternionf GetParentRotation() const;
    Vector3f InverseTransformPointFromParent(const Vector3f& point) const;
    void LinkToSceneAfterLoad();

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    bool m_HasTransformChangedReceivers;
    Matrix4x4f m_CachedMatrix;
    uint8_t m_CachedTransformType;
    bool m_CacheValid;
    uint8_t m_PendingChangeMask;
    uint8_t m_ScaleKind;
    TransformList m_Children;
    Transform* m_Father;
    TransformRootNode m_SceneRootNode;
    SceneRootList* m_SceneRootList;
};

void LinkTransformToSceneRoots(SceneRootList& scene, Transform& transform);

// The children are stored as references; when the transfer stored other identifiers (reading,
// remapping) the list is resolved again. A child read from a file that resolves to no transform is
// dropped there with its path ID; any other that cannot be found becomes null, which the repair
// after loading removes with its message.
template <class TransferFunction>
void Transform::TransferChildren(TransferFunction& transfer)
{
    const bool threaded = (transfer.GetFlags() & kTransferLoadingThread) != 0;
    if (TransferFunction::IsReading() && (transfer.GetFlags() & kTransferFileReferences) != 0)
    {
        dynamic_array<StoredFileReference<Transform>> stored(kMemTempAlloc);
        transfer.TransferArray(stored, "m_Children", kChildrenMetaFlags);
        m_Children.clear();
        m_Children.reserve(stored.size());
        for (const StoredFileReference<Transform>& reference : stored)
        {
            const int instanceID = reference.ToInstanceID(transfer.GetFlags());
            if (Transform* child = ObjectAs<Transform>(InstanceIDToObjectWhileLoading(instanceID, threaded)))
                m_Children.push_back(child);
            else
                ReportUnresolvedChild(reference.where);
        }
        return;
    }
    dynamic_array<PPtr<Transform>> references(kMemTempAlloc);
    references.reserve(m_Children.size());
    for (Transform* child : m_Children)
        references.push_back(PPtr<Transform>(child));
    transfer.TransferArray(references, "m_Children", kChildrenMetaFlags);

    bool changed = references.size() != m_Children.size();
    for (size_t i = 0; !changed && i < references.size(); ++i)
        changed = references[i].GetInstanceID() != (m_Children[i] ? m_Children[i]->GetInstanceID() : 0);
    if (!changed)
        return;
    m_Children.resize_uninitialized(references.size());
    for (size_t i = 0; i < references.size(); ++i)
        m_Children[i] =
            ObjectAs<Transform>(InstanceIDToObjectWhileLoading(references[i].GetInstanceID(), threaded));
}

// Combines the type bits of a computed matrix with the mirror parity of the path to the root.
int CombineTransformType(int bits, const Transform& transform);

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kValueMetaFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kValueMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kValueMetaFlags);
    if ((transfer.GetFlags() & kTransferSkipHierarchy) == 0)
    {
        TransferChildren(transfer);
        TransferObjectPointer(transfer, m_Father, "m_Father", kFatherMetaFlags);
    }
    // Every read kind reclassifies the scale it has just read.
    UpdateScaleKind();
}
