#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GPUSkinning.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Math/VectorKernels.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Meshes/MeshRenderData.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/RenderNode.h"
#include "Runtime/Rendering/Lights/LightPropertyBinding.h"
#include "Runtime/Rendering/Renderers/BlendShapeBinding.h"
#include "Runtime/Rendering/Renderers/MeshDrawing.h"
#include "Runtime/Serialize/FieldRenameRegistry.h"
#include "Runtime/Settings/ModuleInterfaces.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Threads/JobSystem.h"

namespace
{
const int kAnimatorDestroyedEvent = 3;
const int kStackBoneMatrices = 31;

// The circular list of renderers skinned every frame; the head points to itself from the start.
struct VisibleSkinList
{
    SkinListNode head;
    VisibleSkinList() { head.previous = head.next = &head; }
};
VisibleSkinList s_VisibleSkins;

BlendshapePropertyBinding* s_BlendShapeBinding = nullptr;
JobFunc* s_AnimatorSkinningJob = nullptr;

template <void (SkinnedMeshRenderer::*Handler)()> void ForwardMessage(Object* receiver, int, MessageData&)
{
    if (auto* renderer = dynamic_cast<SkinnedMeshRenderer*>(receiver)) (renderer->*Handler)();
}

// The animator's own notice that it goes, and the object system's: a renderer must never keep an
// animator that is being deleted, whichever goes first.
void OnAnimatorEvent(void* userData, Object*, int event)
{
    if (event == kAnimatorDestroyedEvent || event == kWillDestroyEvent)
        static_cast<SkinnedMeshRenderer*>(userData)->ClearAnimatorBinding();
}

// Matrices on the stack for small skeletons, from the temporary allocator above that.
class BoneMatrixScratch
{
public:
    explicit BoneMatrixScratch(int count) : m_Heap(kMemTempAlloc)
    {
        if (count > kStackBoneMatrices) m_Heap.resize_uninitialized(size_t(count));
        m_Data = count > kStackBoneMatrices ? m_Heap.data() : m_Stack;
    }
    Matrix4x4f* data() { return m_Data; }

private:
    Matrix4x4f m_Stack[kStackBoneMatrices];
    dynamic_array<Matrix4x4f> m_Heap;
    Matrix4x4f* m_Data;
};

void GrowBox(MinMaxAABB& box, const AABB& add)
{
    const Vector3f low = add.m_Center - add.m_Extent, high = add.m_Center + add.m_Extent;
    box.m_Min = Vector3f(std::min(box.m_Min.x, low.x), std::min(box.m_Min.y, low.y), std::min(box.m_Min.z, low.z));
    box.m_Max = Vector3f(std::max(box.m_Max.x, high.x), std::max(box.m_Max.y, high.y), std::max(box.m_Max.z, high.z));
}

AABB ToCenterExtent(const MinMaxAABB& box)
{
    return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

// 0 no scale, 1 uniform, 2 non-uniform, from the lengths of the matrix's axes.
int ComputeTransformScaleKind(const Matrix4x4f& m, float tolerance)
{
    const float x = Magnitude(m.GetAxisX()), y = Magnitude(m.GetAxisY()), z = Magnitude(m.GetAxisZ());
    if (std::fabs(x - 1) <= tolerance && std::fabs(y - 1) <= tolerance && std::fabs(z - 1) <= tolerance) return 0;
    if (std::fabs(x - y) <= tolerance && std::fabs(y - z) <= tolerance) return 1;
    return 2;
}

// The transform path from an ancestor's game object down to a transform ("a/b/c").
bool BuildTransformPath(Transform& ancestor, Transform& leaf, std::string& out)
{
    std::string path;
    for (Transform* t = &leaf; t != &ancestor; t = t->GetParent())
    {
        if (t == nullptr) return false;
        const char* name = t->GetGameObject().GetName();
        path = path.empty() ? std::string(name) : std::string(name) + "/" + path;
    }
    out = path;
    return true;
}
} // namespace

JobFunc* GetAnimatorSkinningJob()
{
    return s_AnimatorSkinningJob;
}

void SetAnimatorSkinningJob(JobFunc* job)
{
    s_AnimatorSkinningJob = job;
}

void SkinListNode::RemoveFromList()
{
    if (previous == nullptr) return;
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
}

IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

void SkinnedMeshRenderer::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(SkinnedMeshRenderer, Renderer, &ProduceHelper<SkinnedMeshRenderer>, false);
}

void SkinnedMeshRenderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kBecameVisible, &ForwardMessage<&SkinnedMeshRenderer::HandleBecameVisible>,
                           kMessageParameterNone);
    RegisterMessageHandler(kClassID, kBecameInvisible, &ForwardMessage<&SkinnedMeshRenderer::HandleBecameInvisible>,
                           kMessageParameterNone);
    RegisterMessageHandler(kClassID, kDidModifyMeshDelete, &ForwardMessage<&SkinnedMeshRenderer::OnMeshDeleted>,
                           kMessageParameterNone);
    RegisterFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterFieldRename("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    RegisterMessageHandler(
        kClassID, kDidModifyMesh, [](Object*, int, MessageData&) {}, kMessageParameterNone);
    if (IAnimation* animation = GetDizezidAnimation())
    {
        s_BlendShapeBinding = new BlendshapePropertyBinding();
        animation->RegisterBinding(kClassID, kBlendShapeBindingKind, s_BlendShapeBinding);
    }
    GetPlayerLoopServices().skinVisibleSkinnedMeshes = &SkinVisibleSkinnedMeshes;
}

void SkinnedMeshRenderer::CleanupClass()
{
    if (s_BlendShapeBinding != nullptr)
    {
        if (IAnimation* animation = GetDizezidAnimation())
            animation->RegisterBinding(kClassID, kBlendShapeBindingKind, nullptr);
        delete s_BlendShapeBinding;
        s_BlendShapeBinding = nullptr;
    }
    if (GetPlayerLoopServices().skinVisibleSkinnedMeshes == &SkinVisibleSkinnedMeshes)
        GetPlayerLoopServices().skinVisibleSkinnedMeshes = nullptr;
}

SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label)
    : Renderer(label, kRendererType), m_BlendShapeWeights(label)
{
    m_SkinListNode.owner = this;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    if (!m_BoneJobFence.IsEmpty()) WaitForJobGroup(m_BoneJobFence);
    m_MeshNode.RemoveFromList();
    m_SkinListNode.RemoveFromList();
}

void SkinnedMeshRenderer::CleanupBeforeDestroy()
{
    SyncGeometryJob();
    ClearAnimatorBinding();
    m_MeshNode.RemoveFromList();
    m_SkinListNode.RemoveFromList();
    if (HasGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
            if (m_SkinPoseBuffer != nullptr) device.DeleteGPUSkinPoseBuffer(m_SkinPoseBuffer);
        if (m_SkinnedVertexBuffer != nullptr) device.DeleteBuffer(m_SkinnedVertexBuffer);
    }
    m_SkinPoseBuffer = nullptr;
    m_SkinnedVertexBuffer = nullptr;
    m_CachedMesh = nullptr;
    Super::CleanupBeforeDestroy();
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SkinnedMeshRenderer::AwakeAfterLoad(int mode)
{
    if (m_SkinPoseBuffer == nullptr && HasGfxDevice()) m_SkinPoseBuffer = GetGfxDevice().CreateGPUSkinPoseBuffer();
    Super::AwakeAfterLoad(mode);
    UpdateCachedMesh();
    GameObject* gameObject = GetGameObjectPtr();
    UpdateSkinListMembership(gameObject != nullptr && gameObject->IsActiveInHierarchy());
    SetTransformDirty();
}

void SkinnedMeshRenderer::Deactivate(int mode)
{
    Super::Deactivate(mode);
    m_SkinListNode.RemoveFromList();
    ClearAnimatorBinding();
}

void SkinnedMeshRenderer::HandleBecameVisible()
{
    m_SeenByCamera = true;
    if (m_UpdateWhenOffscreen || !m_RootBone.IsNull()) m_TransformDirty = true;
    GameObject* gameObject = GetGameObjectPtr();
    UpdateSkinListMembership(gameObject != nullptr && gameObject->IsActiveInHierarchy());
    m_SkinDirty = true;
}

void SkinnedMeshRenderer::HandleBecameInvisible()
{
    m_SeenByCamera = false;
    GameObject* gameObject = GetGameObjectPtr();
    UpdateSkinListMembership(gameObject != nullptr && gameObject->IsActiveInHierarchy());
}

void SkinnedMeshRenderer::UpdateSkinListMembership(bool active)
{
    if (m_SeenByCamera && m_Enabled && active)
    {
        if (m_SkinListNode.IsInList()) return;
        SkinListNode& head = s_VisibleSkins.head;
        m_SkinListNode.previous = head.previous;
        m_SkinListNode.next = &head;
        head.previous->next = &m_SkinListNode;
        head.previous = &m_SkinListNode;
        return;
    }
    m_SkinListNode.RemoveFromList();
}

size_t SkinnedMeshRenderer::GetVisibleSkinCount()
{
    size_t count = 0;
    for (SkinListNode* node = s_VisibleSkins.head.next; node != &s_VisibleSkins.head; node = node->next)
        ++count;
    return count;
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh.Resolve();
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = GetMesh();
    Mesh* const previous = m_CachedMesh;
    if (mesh != m_CachedMesh)
    {
        m_CachedMesh = mesh;
        SetBoundsDirty();
        SetTransformDirty();
        m_MeshNode.RemoveFromList();
        if (mesh != nullptr) mesh->AddUser(m_MeshNode, *this);
    }
    m_BlendShapeCount = mesh != nullptr ? mesh->GetBlendShapeChannelCount() : 0;
    if (mesh != previous && m_Cloth != nullptr) RefreshCloth();
    ClearAnimatorBinding();
}

void SkinnedMeshRenderer::RefreshCloth()
{
    if (m_Cloth == nullptr) return;
    SkinMeshInfo* info = PrepareSkin(kSkinNoBufferResize | kSkinToMemory, nullptr);
    if (info == nullptr) return;
    DeformSkinnedMesh(*info);
    SendSkinToCloth(*info, true);
    SkinMeshInfo::Release(info);
}

void SkinnedMeshRenderer::SendSkinToCloth(const SkinMeshInfo& info, bool firstTime)
{
    IPhysics* physics = GetPhysicsModule();
    if (physics == nullptr || m_Cloth == nullptr || info.output == nullptr) return;
    uint8_t* output = static_cast<uint8_t*>(info.output);
    physics->UpdateCloth(m_Cloth, output, info.hasNormals ? output + info.normalOffset : nullptr,
                                 info.hasTangents ? output + info.tangentOffset : nullptr, info.outputStride,
                                 firstTime);
}

void SkinnedMeshRenderer::UploadClothVertices(const dynamic_array<SkinnedMeshRenderer*>& renderers)
{
    IPhysics* physics = GetPhysicsModule();
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        if (renderer == nullptr || renderer->m_SkinnedVertices.empty()) continue;
        const dynamic_array<uint8_t>& vertices = renderer->m_SkinnedVertices;
        if (HasGfxDevice() && renderer->m_SkinnedVertexBuffer != nullptr)
        {
            GfxDevice& device = GetGfxDevice();
            // The buffer was sized for the mesh the copy was made from; never write past it.
            const size_t bytes = std::min(vertices.size(), renderer->m_SkinnedBufferBytes);
            if (void* target = device.BeginBufferWrite(renderer->m_SkinnedVertexBuffer, 0, 0))
            {
                std::memcpy(target, vertices.data(), bytes);
                device.EndBufferWrite(renderer->m_SkinnedVertexBuffer, bytes);
            }
        }
        AABB world(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        if (physics == nullptr || renderer->m_Cloth == nullptr || !physics->GetClothWorldBounds(renderer->m_Cloth, world))
            continue;
        Matrix4x4f toRoot;
        if (Transform* root = renderer->GetActualRootBone()) root->GetWorldToLocalMatrix(toRoot);
        renderer->m_AABB = TransformAABB(world, toRoot);
        renderer->m_DirtyAABB = false;
        renderer->SetBoundsDirty();
    }
}

void SkinnedMeshRenderer::OnMeshDeleted()
{
    m_CachedMesh = nullptr;
    m_BlendShapeCount = 0;
}

void SkinnedMeshRenderer::SetBones(const dynamic_array<PPtr<Transform>>& bones)
{
    if (&bones != &m_Bones) m_Bones = bones;
    if (!m_Bones.empty()) ClearAnimatorBinding();
}

Transform* SkinnedMeshRenderer::GetActualRootBone()
{
    if (Object* object = FindInstanceIDInMap(m_RootBone.GetInstanceID()))
        if (auto* root = dynamic_cast<Transform*>(object)) return root;
    return GetRenderingTransform();
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    if (m_Quality != 0) return ClampBonesPerVertex(m_Quality);
    const QualitySettings* quality = GetQualitySettings();
    return ClampBonesPerVertex(quality != nullptr ? quality->GetCurrent().blendWeights : 1);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(uint32_t index) const
{
    if (index < m_BlendShapeWeights.size() && index < uint32_t(std::max(m_BlendShapeCount, 0)))
        return m_BlendShapeWeights[index];
    return 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(uint32_t index, float weight)
{
    if (index >= uint32_t(std::max(m_BlendShapeCount, 0)))
    {
        ErrorStringWithInstanceID(FormatString("Array index (%d) is out of bounds (size=%d)", int(index),
                                               int(m_BlendShapeCount)),
                                  GetInstanceID());
        return;
    }
    if (index >= m_BlendShapeWeights.size()) m_BlendShapeWeights.resize_initialized(size_t(m_BlendShapeCount), 0.0f);
    m_BlendShapeWeights[index] = weight;
}

void SkinnedMeshRenderer::ClearAnimatorBinding()
{
    if (m_CachedAnimator == nullptr) return;
    m_CachedAnimator->RemoveEventListener(&OnAnimatorEvent, this);
    if (!m_BoneJobFence.IsEmpty()) WaitForJobGroup(m_BoneJobFence);
    m_SkeletonIndices.clear_dealloc();
    m_CachedAnimator = nullptr;
}

void SkinnedMeshRenderer::BindToAnimator()
{
    ClearAnimatorBinding();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr) return;
    if (mesh->GetBoneNameHashes().size() != mesh->GetBindPose().size())
    {
        ErrorStringWithInstanceID("Bones do not match bindpose.", mesh->GetInstanceID());
        return;
    }
    GameObject* gameObject = GetGameObjectPtr();
    IAnimation* animation = GetDizezidAnimation();
    if (gameObject == nullptr || animation == nullptr) return;
    Tovra::Component* animator = nullptr;
    Transform* animatorTransform = nullptr;
    for (Transform* t = static_cast<Transform*>(gameObject->QueryTransform()); t != nullptr && animator == nullptr; t = t->GetParent())
    {
        GameObject& owner = t->GetGameObject();
        for (int i = 0; i < owner.GetComponentCount(); ++i)
            if (Object::IsDerivedFrom(owner.GetComponentClassIDAtIndex(i), kAnimatorClassID))
            {
                animator = &owner.GetComponentAtIndex(i);
                animatorTransform = t;
                break;
            }
    }
    if (animator == nullptr) return;
    if (!m_BoneJobFence.IsEmpty()) WaitForJobGroup(m_BoneJobFence);

    uint16_t rootIndex = 0;
    if (&animator->GetGameObject() != gameObject)
    {
        uint32_t hash = mesh->GetRootBoneNameHash();
        std::string path;
        if (hash == 0 && BuildTransformPath(*animatorTransform, *static_cast<Transform*>(gameObject->QueryTransform()), path))
            hash = ComputeAnimationAttribute(path.c_str());
        if (hash == 0) return;
        if (!animation->BindSkeletonBones(*animator, &hash, 1, &rootIndex)) return;
    }
    m_RootSkeletonIndex = rootIndex;
    const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
    m_SkeletonIndices.resize_uninitialized(hashes.size());
    if (!animation->BindSkeletonBones(*animator, hashes.data(), int(hashes.size()), m_SkeletonIndices.data()))
        m_SkeletonIndices.clear_dealloc();
    m_CachedAnimator = animator;
    animator->AddEventListener(&OnAnimatorEvent, this);
}

bool SkinnedMeshRenderer::GetBoneWorldMatrices(Matrix4x4f* output, int boneCount)
{
    if (m_Bones.empty() && m_CachedMesh != nullptr && !m_CachedMesh->GetBindPose().empty())
    {
        if (m_CachedAnimator == nullptr) BindToAnimator();
        IAnimation* animation = GetDizezidAnimation();
        JobFunc* job = GetAnimatorSkinningJob();
        if (m_CachedAnimator == nullptr || animation == nullptr || job == nullptr || m_SkeletonIndices.empty())
            return false;
        auto* data = NewObjectWithLabel<AnimatorSkinningJobData>(kMemTempJobAlloc);
        data->animator = m_CachedAnimator;
        data->boneIndices = m_SkeletonIndices.data();
        data->rootIndex = m_RootSkeletonIndex;
        data->boneCount = std::min<int>(boneCount, int(m_SkeletonIndices.size()));
        data->globalMatrices = true;
        data->output = output;
        // After the jobs already reading the pose; the Animator then waits for this one before it
        // changes or releases the pose.
        JobGroupHandle* poseFence = animation->GetAnimatorFence(*m_CachedAnimator);
        EnqueueJobAfter(m_BoneJobFence, job, data, poseFence != nullptr ? *poseFence : JobGroupHandle());
        if (poseFence != nullptr) *poseFence = m_BoneJobFence;
        WaitForJobGroup(m_BoneJobFence);
        return true;
    }
    if (boneCount <= 0 || size_t(boneCount) > m_Bones.size()) return false;
    bool any = false;
    for (int i = 0; i < boneCount; ++i)
    {
        Transform* bone = m_Bones[size_t(i)].Resolve();
        if (bone == nullptr)
        {
            output[i].SetIdentity();
            continue;
        }
        bone->GetLocalToWorldMatrix(output[i]);
        any = true;
    }
    return any;
}

bool SkinnedMeshRenderer::CalculateSkinMatrices(const Matrix4x4f& left, Matrix4x4f* output, int boneCount)
{
    if (m_CachedMesh == nullptr || size_t(boneCount) > m_CachedMesh->GetBindPose().size()) return false;
    if (!GetBoneWorldMatrices(output, boneCount)) return false;
    MultiplyMatrixArraysWithBase4x4(&left, output, m_CachedMesh->GetBindPose().data(), output, size_t(boneCount));
    return true;
}

bool SkinnedMeshRenderer::CalculateBoneBounds(const Matrix4x4f* matrices, int boneCount, MinMaxAABB& output)
{
    if (m_CachedMesh == nullptr || !m_CachedMesh->ValidateBoneIndices(boneCount)) return false;
    const dynamic_array<MinMaxAABB>& boxes = m_CachedMesh->GetCachedBonesBounds();
    if (boxes.size() < size_t(boneCount)) return false;
    output = MinMaxAABB();
    for (int i = 0; i < boneCount; ++i)
    {
        const MinMaxAABB& box = boxes[size_t(i)];
        if (box.m_Min.x > box.m_Max.x) continue; // no vertex depends on this bone
        GrowBox(output, TransformAABB(ToCenterExtent(box), matrices[i]));
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateRootRelativeBounds(MinMaxAABB& output)
{
    if (m_CachedMesh == nullptr) return false;
    const int count = int(m_CachedMesh->GetBindPose().size());
    BoneMatrixScratch matrices(count);
    if (!GetBoneWorldMatrices(matrices.data(), count)) return false;
    Transform* root = GetActualRootBone();
    Matrix4x4f worldToRoot;
    if (root != nullptr) root->GetWorldToLocalMatrix(worldToRoot);
    for (int i = 0; i < count; ++i)
        MultiplyMatrices4x4(&worldToRoot, &matrices.data()[i], &matrices.data()[i]);
    return CalculateBoneBounds(matrices.data(), count, output);
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    Transform* root = GetActualRootBone();
    Vector3f position(0, 0, 0);
    Quaternionf rotation = Quaternionf::identity();
    int kind = 0;
    if (root != nullptr) kind = root->GetPositionRotationAndTransformType(position, rotation);
    const bool unskinned = m_CachedMesh != nullptr && m_CachedMesh->GetSkin().empty();
    Matrix4x4f full;
    if (root != nullptr) root->GetLocalToWorldMatrix(full);
    int scaleKind = kind;
    if (unskinned && kind != 0 && m_Cloth == nullptr)
    {
        info.worldMatrix = full;
        scaleKind = ComputeTransformScaleKind(full, 1e-5f);
        info.transformType = uint32_t(scaleKind);
    }
    else
    {
        info.worldMatrix = Matrix4x4f::MakeTranslationRotation(position, rotation);
        info.transformType = uint32_t(kind & 4);
    }
    if (GetBonesPerVertex() != 1) info.transformType |= 2;

    if (!unskinned && m_UpdateWhenOffscreen && m_CachedMesh != nullptr)
    {
        const int count = int(m_CachedMesh->GetBindPose().size());
        BoneMatrixScratch matrices(count);
        MinMaxAABB box;
        if (GetBoneWorldMatrices(matrices.data(), count) && CalculateBoneBounds(matrices.data(), count, box))
        {
            info.worldAABB = ToCenterExtent(box);
            info.localAABB = InverseTransformAABBRigid(info.worldAABB, position, rotation);
            return;
        }
    }
    if (m_DirtyAABB)
    {
        MinMaxAABB box;
        if (unskinned)
        {
            m_AABB = m_CachedMesh->GetLocalAABB();
            m_DirtyAABB = false;
        }
        else if (CalculateRootRelativeBounds(box))
        {
            m_AABB = ToCenterExtent(box);
            m_DirtyAABB = false;
        }
        else
        {
            m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        }
    }
    if (scaleKind != 0)
    {
        info.worldAABB = TransformAABB(m_AABB, full);
        Matrix4x4f toLocal = Matrix4x4f::MakeInverseTranslationRotation(position, rotation);
        toLocal *= full;
        info.localAABB = TransformAABB(m_AABB, toLocal);
    }
    else
    {
        info.localAABB = m_AABB;
        info.worldAABB = TransformAABBRigid(m_AABB, position, rotation);
    }
}

bool SkinnedMeshRenderer::CanSkinOnGPU() const
{
    const PlayerSettings* settings = GetPlayerSettings();
    // A device answers a pose buffer only when it can skin on the GPU.
    return m_Cloth == nullptr && m_SkinPoseBuffer != nullptr && settings != nullptr && settings->gpuSkinning;
}

SkinMeshInfo* SkinnedMeshRenderer::PrepareSkin(int flags, JobGroupHandle* batch)
{
    (void)batch;
    m_SkinDirty = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetVertexCount() == 0) return nullptr;

    const int carried = std::min<int>(int(m_BlendShapeWeights.size()), m_BlendShapeCount);
    int n = 0;
    for (int i = 0; i < carried; ++i)
        if (m_BlendShapeWeights[size_t(i)] > 1e-4f) n = i + 1;

    int b = int(mesh->GetBindPose().size());
    bool gpu = false;
    if (b >= 1)
    {
        if (!mesh->ValidateBoneIndices(b))
        {
            ErrorStringWithInstanceID("Bone influences do not match bones.", GetInstanceID());
            return nullptr;
        }
        if (m_Bones.empty() && m_CachedAnimator == nullptr && !mesh->GetSkin().empty()) BindToAnimator();
        const bool usable = !mesh->GetSkin().empty() && (!m_Bones.empty() || m_CachedAnimator != nullptr);
        if (usable)
        {
            gpu = (flags & kSkinAllowGPU) != 0 && n == 0 && CanSkinOnGPU();
            if (gpu) n = 0;
        }
        else
        {
            b = 0;
        }
    }

    SkinMeshInfo* info = SkinMeshInfo::Create(b, n);
    if (info == nullptr) return nullptr;
    info->renderer = this;
    info->vertexCount = int32_t(mesh->GetVertexCount());
    info->skinOnGPU = gpu;

    Transform* root = GetActualRootBone();
    if (b > 0)
    {
        info->bonesPerVertex = GetBonesPerVertex();
        info->influences = mesh->GetSkinInfluence(info->bonesPerVertex);
        Matrix4x4f left;
        if (root != nullptr) root->GetWorldToLocalMatrixNoScale(left);
        if (info->influences == nullptr || !CalculateSkinMatrices(left, info->boneMatrices, b))
        {
            SkinMeshInfo::Release(info);
            return nullptr;
        }
    }
    else if (m_Cloth != nullptr && root != nullptr)
    {
        // The root's world scale alone: its rotation and scale with the rotation taken out.
        Matrix4x4f scale = Matrix4x4f::FromMatrix3x3(root->GetWorldRotationAndScale());
        Matrix4x4f unrotate = Matrix4x4f::MakeInverseTranslationRotation(Vector3f(0, 0, 0), root->GetRotation());
        MultiplyMatrices4x4(&unrotate, &scale, &info->boneMatrices[0]);
        info->hasRootScale = true;
    }

    if (n > 0)
    {
        std::memcpy(info->blendShapeWeights, m_BlendShapeWeights.data(), sizeof(float) * size_t(n));
        info->blendShapeData = &mesh->GetBlendShapeData();
    }

    const VertexData& vertexData = mesh->GetVertexData();
    const StreamInfo& stream = vertexData.GetStream(0);
    info->sourceVertices = vertexData.GetDataPtr() != nullptr ? vertexData.GetDataPtr() + stream.offset : nullptr;
    info->sourceStride = info->outputStride = int32_t(stream.stride);
    const size_t bytes = size_t(stream.stride) * size_t(info->vertexCount);

    if ((flags & kSkinNoBufferResize) == 0 && HasGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        if (m_SkinnedVertexBuffer == nullptr) m_SkinnedVertexBuffer = device.CreateVertexBuffer();
        const int usage = gpu ? 3 : device.GetRenderer() == GfxDeviceRenderer(0) ? 2 : 1;
        if (m_SkinnedVertexBuffer != nullptr && (m_SkinnedBufferUsage != usage || m_SkinnedBufferBytes != bytes))
        {
            device.UpdateBuffer(m_SkinnedVertexBuffer, usage, 0, bytes, nullptr, 0);
            m_SkinnedBufferUsage = usage;
            m_SkinnedBufferBytes = bytes;
        }
    }
    if (gpu) return info;

    info->hasNormals = vertexData.HasChannel(kShaderChannelNormal) &&
                       vertexData.GetChannel(kShaderChannelNormal).stream == 0;
    info->hasTangents = vertexData.HasChannel(kShaderChannelTangent) &&
                        vertexData.GetChannel(kShaderChannelTangent).stream == 0;
    if (info->hasNormals) info->normalOffset = int32_t(vertexData.GetChannel(kShaderChannelNormal).offset);
    if (info->hasTangents) info->tangentOffset = int32_t(vertexData.GetChannel(kShaderChannelTangent).offset);
    if (flags & kSkinToMemory)
    {
        m_SkinnedVertices.resize_uninitialized(bytes);
        info->output = m_SkinnedVertices.data();
    }
    return info;
}

SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinForDraw(int flags, JobGroupHandle* batch)
{
    SkinMeshInfo* info = PrepareSkin(flags, batch);
    if (info != nullptr && info->skinOnGPU && m_CachedMesh != nullptr)
        info->gpuInfluenceBuffer = m_CachedMesh->GetSkinBuffer(info->bonesPerVertex);
    return info;
}

void SkinnedMeshRenderer::SyncGeometryJob()
{
    if (m_GeometryJob == 0) return;
    if (HasGfxDevice()) GetGfxDevice().SyncGeometryJob(m_GeometryJob);
    m_GeometryJob = 0;
}

void SkinnedMeshRenderer::ScheduleSkin(SkinMeshInfo* info, bool lastGPUSkin, GfxDevice& device,
                                       GeometryJobInstruction* jobs, int& jobCount)
{
    SyncGeometryJob();
    if (info->skinOnGPU)
    {
        if (!info->boneJobFence.IsEmpty()) WaitForJobGroup(info->boneJobFence);
        device.UpdateSkinPoseBuffer(m_SkinPoseBuffer, info->boneMatrices, info->boneCount);
        MeshBuffers buffers;
        const VertexData& vertexData = m_CachedMesh->GetVertexData();
        uint32_t mask = kGPUSkinPosition;
        if (vertexData.HasChannel(kShaderChannelNormal)) mask |= kGPUSkinNormal;
        if (vertexData.HasChannel(kShaderChannelTangent)) mask |= kGPUSkinTangent;
        if (m_CachedMesh->GetMeshBuffers(buffers, vertexData.GetChannelMask()) && buffers.vertexStreamCount > 0)
        {
            GPUSkinningInfo request;
            request.source = buffers.vertexStreams[0].buffer;
            request.sourceStride = buffers.vertexStreams[0].stride;
            request.boneStream = static_cast<VertexBuffer*>(info->gpuInfluenceBuffer);
            request.poseBuffer = m_SkinPoseBuffer;
            request.destination = m_SkinnedVertexBuffer;
            request.vertexCount = info->vertexCount;
            request.bonesPerVertex = info->bonesPerVertex;
            request.channelMask = mask;
            request.runNow = lastGPUSkin;
            device.SkinOnGPU(request);
        }
        SkinMeshInfo::Release(info);
        return;
    }
    info->sharedMeshData = m_CachedMesh->AcquireSharedMeshData();
    m_GeometryJob = device.CreateGeometryJobHandle();
    if (m_GeometryJob == 0 || m_SkinnedVertexBuffer == nullptr)
    {
        m_GeometryJob = 0;
        SkinMeshInfo::Release(info);
        return;
    }
    GeometryJobInstruction& job = jobs[jobCount++];
    job = GeometryJobInstruction();
    job.handle = m_GeometryJob;
    job.jobData = info;
    job.vertexBuffer = m_SkinnedVertexBuffer;
    job.vertexBytes = size_t(info->outputStride) * size_t(info->vertexCount);
    // The device maps the buffer and hands the pointer over through the record's output target.
    job.output = &info->outputTarget;
}

bool SkinnedMeshRenderer::SkinNow()
{
    if (!HasGfxDevice()) return false;
    SkinMeshInfo* info = PrepareSkinForDraw(0, nullptr);
    if (info == nullptr) return false;
    GeometryJobInstruction job;
    int count = 0;
    GfxDevice& device = GetGfxDevice();
    ScheduleSkin(info, false, device, &job, count);
    if (count > 0) device.ScheduleGeometryJob(&SkinJobMain, &job, 1);
    return true;
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(bool forRendering, dynamic_array<SkinnedMeshRenderer*>* processed)
{
    const size_t total = GetVisibleSkinCount();
    if (total == 0) return;
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    dynamic_array<SkinMeshInfo*> records(kMemTempAlloc);
    renderers.reserve(total);
    records.reserve(total);
    JobGroupHandle batch;
    int lastGPU = -1;
    // Preparing may unlink a renderer (a failed animator binding never does), so walk a snapshot.
    dynamic_array<SkinnedMeshRenderer*> list(kMemTempAlloc);
    for (SkinListNode* node = s_VisibleSkins.head.next; node != &s_VisibleSkins.head; node = node->next)
        list.push_back(node->owner);
    for (SkinnedMeshRenderer* renderer : list)
    {
        if ((renderer->m_Cloth != nullptr) == forRendering) continue;
        SkinMeshInfo* info =
            renderer->PrepareSkinForDraw(forRendering ? kSkinAllowGPU : kSkinToMemory, &batch);
        if (info == nullptr) continue;
        info->freeAfterJob = renderer->m_Cloth == nullptr;
        if (info->skinOnGPU) lastGPU = int(records.size());
        renderers.push_back(renderer);
        records.push_back(info);
    }
    if (forRendering && HasGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        dynamic_array<GeometryJobInstruction> jobs(kMemTempAlloc);
        jobs.resize_initialized(records.size());
        int count = 0;
        for (size_t i = 0; i < records.size(); ++i)
            renderers[i]->ScheduleSkin(records[i], int(i) == lastGPU, device, jobs.data(), count);
        device.ScheduleGeometryJob(&SkinJobMain, jobs.data(), count);
    }
    else if (!forRendering)
    {
        // Each record is deformed into its renderer's memory copy, which goes to the cloth.
        for (size_t i = 0; i < records.size(); ++i)
        {
            DeformSkinnedMesh(*records[i]);
            renderers[i]->SendSkinToCloth(*records[i], false);
            SkinMeshInfo::Release(records[i]);
        }
    }
    else
    {
        for (SkinMeshInfo* info : records)
            SkinMeshInfo::Release(info);
    }
    if (processed != nullptr && !renderers.empty())
    {
        processed->clear();
        for (SkinnedMeshRenderer* renderer : renderers)
            processed->push_back(renderer);
    }
}

void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_CachedMesh == nullptr || !HasGfxDevice()) return;
    if ((m_SkinDirty || m_SkinnedVertexBuffer == nullptr) && !SkinNow()) return;
    if (m_PropertyBlock != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(*static_cast<const ShaderPropertySheet*>(m_PropertyBlock));
    SyncGeometryJob();
    DrawMeshSubset(channels, *m_CachedMesh, subsetIndex, nullptr, m_SkinnedVertexBuffer);
}

int SkinnedMeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, int nodeDataA, int nodeDataB, int shaderLevel)
{
    if (m_CachedMesh == nullptr) return -1;
    if (m_CachedMesh->GetStateFlags() & (Mesh::kVerticesDirty | Mesh::kIndicesDirty)) m_CachedMesh->CreateMesh();
    if ((m_SkinDirty || m_SkinnedVertexBuffer == nullptr) && !SkinNow()) return -1;
    SyncGeometryJob();
    const int nodeIndex = Renderer::AddAsRenderNode(queue, nodeDataA, nodeDataB, shaderLevel);
    const int dataOffset = queue.AllocateSideBuffer(sizeof(MeshRenderData));
    MeshRenderData* data = new (queue.GetSideBuffer(dataOffset)) MeshRenderData();
    data->Init(*m_CachedMesh, nullptr, GetInstanceID(), m_SkinnedVertexBuffer);
    RenderNode& node = queue.GetNode(nodeIndex);
    node.rendererType = kRendererType;
    node.meshHandle = m_CachedMesh->GetHandleSlot();
    node.customDataOffset = dataOffset;
    node.drawCallback = &DrawMeshRenderNode;
    node.cleanupCallback = &CleanupMeshRenderNode;
    return nodeIndex;
}

void SkinVisibleSkinnedMeshes()
{
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_AnimatorSkinningJobCensus("SetAnimatorSkinningJob",
                                              [] { return GetAnimatorSkinningJob() != nullptr; });
