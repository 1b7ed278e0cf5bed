#include "Runtime/Rendering/Renderers/Renderer.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/Loading/SceneLoadServices.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Animation/RendererAnimationBinding.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Settings/TagManager.h"

namespace
{
const uint32_t kWillRenderObjectMaskBit = 0x10;
// Hidden, not saved, not editable, not unloaded.
const int kIdentityTransformHideFlags = 61;
enum
{
    kRendererBecameVisibleEvent = 0,
    kRendererBecameInvisibleEvent = 1,
};

// A circular list with a sentinel; renderers join at the head.
struct RendererList
{
    RendererListNode head;
    RendererList() { head.previous = head.next = &head; }
    bool empty() const { return head.next == &head; }
    void push_front(RendererListNode& node)
    {
        node.previous = &head;
        node.next = head.next;
        head.next->previous = &node;
        head.next = &node;
    }
    size_t size() const
    {
        size_t count = 0;
        for (const RendererListNode* node = head.next; node != &head; node = node->next)
            ++count;
        return count;
    }
    // Moves every node of other to the front of this list, keeping their order.
    void splice_front(RendererList& other)
    {
        if (other.empty()) return;
        RendererListNode* first = other.head.next;
        RendererListNode* last = other.head.previous;
        other.head.previous = other.head.next = &other.head;
        last->next = head.next;
        head.next->previous = last;
        head.next = first;
        first->previous = &head;
    }
};

RendererList s_PendingRenderers;
RendererList s_DeferredRenderers;
GameObject* s_IdentityGameObject = nullptr;
Transform* s_IdentityTransform = nullptr;

// Objects registered under a renderer class that are not Renderers (stand-ins) are left alone.
void OnTransformChangedMessage(Object* receiver, int, MessageData&)
{
    if (Renderer* renderer = dynamic_cast<Renderer*>(receiver)) renderer->SetTransformDirty();
}

void OnLayersChangedMessage(Object* receiver, int, MessageData&)
{
    Renderer* target = dynamic_cast<Renderer*>(receiver);
    if (target == nullptr) return;
    Renderer& renderer = *target;
    RendererScene* scene = GetRendererScenePtr();
    const int handle = renderer.GetSceneHandle();
    if (scene != nullptr && handle >= 0 && handle < scene->GetNodeCount())
        scene->GetNodes()[handle].layer = renderer.GetLayer();
}

void SetMaterialForAnimation(BaseRenderer& renderer, int materialInstanceID, int index)
{
    if (Renderer* component = dynamic_cast<Renderer*>(&renderer))
        component->SetMaterial(PPtr<Material>(materialInstanceID), index);
}

Material* AnimatedMaterial(int instanceID)
{
    return PPtr<Material>(instanceID).Resolve();
}

bool MaterialHasPropertyForAnimation(int instanceID, ShaderPropertyID property)
{
    Material* material = AnimatedMaterial(instanceID);
    return material != nullptr && material->HasProperty(property);
}

Vector4f MaterialColorForAnimation(int instanceID, ShaderPropertyID property)
{
    Material* material = AnimatedMaterial(instanceID);
    if (material == nullptr) return Vector4f(0, 0, 0, 0);
    const ColorRGBAf color = material->GetColor(property);
    return Vector4f(color.r, color.g, color.b, color.a);
}

float MaterialFloatForAnimation(int instanceID, ShaderPropertyID property)
{
    Material* material = AnimatedMaterial(instanceID);
    return material != nullptr ? material->GetFloat(property) : 0.0f;
}
} // namespace

void RendererListNode::RemoveFromList()
{
    if (previous == nullptr) return;
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
}

IMPLEMENT_OBJECT_SERIALIZE(Renderer)

void Renderer::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Renderer, Tovra::Component, nullptr, true);
}

void Renderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kLayersChanged, &OnLayersChangedMessage, kMessageParameterNone);
    InitializeRendererAnimationBindings();
    RendererAnimationServices& services = GetRendererAnimationServices();
    services.setMaterial = &SetMaterialForAnimation;
    services.materialHasProperty = &MaterialHasPropertyForAnimation;
    services.materialGetColor = &MaterialColorForAnimation;
    services.materialGetFloat = &MaterialFloatForAnimation;
    GetPlayerLoopServices().updateAllRenderers = &UpdateAllRenderers;
    GetSceneLoadServices().completePendingRendererUpdates = &UpdateAllRenderers;
}

void Renderer::CleanupClass()
{
    CleanupRendererAnimationBindings();
    GetRendererAnimationServices() = RendererAnimationServices();
    if (GetPlayerLoopServices().updateAllRenderers == &UpdateAllRenderers)
        GetPlayerLoopServices().updateAllRenderers = nullptr;
    if (GetSceneLoadServices().completePendingRendererUpdates == &UpdateAllRenderers)
        GetSceneLoadServices().completePendingRendererUpdates = nullptr;
    if (s_IdentityGameObject != nullptr)
    {
        s_IdentityGameObject->GetComponentContainerInternal().clear();
        Object::DeleteObjectNow(s_IdentityTransform);
        Object::DeleteObjectNow(s_IdentityGameObject);
    }
    s_IdentityGameObject = nullptr;
    s_IdentityTransform = nullptr;
}

Transform* Renderer::GetIdentityTransform()
{
    if (s_IdentityTransform != nullptr) return s_IdentityTransform;
    // Made on first need rather than at class start-up, so programs that never batch statically
    // carry no hidden objects.
    s_IdentityGameObject = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    s_IdentityTransform = static_cast<Transform*>(
        Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    s_IdentityGameObject->Reset();
    s_IdentityGameObject->AwakeAfterLoad(4);
    s_IdentityTransform->Reset();
    s_IdentityTransform->AwakeAfterLoad(4);
    s_IdentityGameObject->AddComponentInternal(s_IdentityTransform);
    s_IdentityGameObject->SetHideFlags(kIdentityTransformHideFlags);
    s_IdentityTransform->SetHideFlags(kIdentityTransformHideFlags);
    return s_IdentityTransform;
}

Renderer::Renderer(MemoryLabel label, uint8_t rendererType)
    : Tovra::Component(label), BaseRenderer(rendererType), m_Materials(label), m_SubsetIndices(label),
      m_Enabled(true), m_VisibleSwitch(true), m_SortingLayerID(0), m_SortingOrder(0),
      m_SortingLayerValue(0)
{
    m_PendingNode.owner = this;
    m_ReflectionProbeUsage = 1;
    m_LightProbeUsage = 1;
}

Renderer::~Renderer()
{
    m_PendingNode.RemoveFromList();
    SetPropertyBlock(nullptr);
}

void Renderer::CleanupBeforeDestroy()
{
    m_PendingNode.RemoveFromList();
    // Loose renderers destroyed while registered must not leave a node pointing at freed memory.
    RemoveFromScene();
    Super::CleanupBeforeDestroy();
}

void Renderer::FullReset()
{
    Super::FullReset();
    SetMaterialCount(1);
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    ResizeSubsetIndices();
}

void Renderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & 1) == 0) SetVisible(m_VisibleSwitch);
    GameObject* gameObject = GetGameObjectPtr();
    SetPendingUpdate(gameObject != nullptr && gameObject->IsActiveInHierarchy());
    if ((mode & 13) != 0)
    {
        const TagManager* tags = GetTagManager();
        m_SortingLayerValue = int16_t(tags != nullptr ? tags->GetSortingLayerValueFromID(uint32_t(m_SortingLayerID)) : 0);
    }
    m_SortingKey = ComputeSortingKey(m_SortingLayerValue, m_SortingOrder);
}

void Renderer::OnMessageMaskChanged(uint32_t newMask)
{
    RendererScene* scene = GetRendererScenePtr();
    const int handle = GetSceneHandle();
    if (scene == nullptr || handle < 0 || handle >= scene->GetNodeCount()) return;
    SceneNode& node = scene->GetNodes()[handle];
    node.flag = uint8_t((newMask & kWillRenderObjectMaskBit) ? node.flag | kSceneNodeWillRenderObject
                                                             : node.flag & ~kSceneNodeWillRenderObject);
}

void Renderer::Deactivate(int mode)
{
    Super::Deactivate(mode);
    RemoveFromScene();
    SetPendingUpdate(false);
}

void Renderer::BecameVisible()
{
    BaseRenderer::BecameVisible();
    NotifyEventListeners(kRendererBecameVisibleEvent);
    if (GetGameObjectPtr() == nullptr) return;
    MessageData data;
    SendMessageToGameObject(kBecameVisible, data);
}

void Renderer::BecameInvisible()
{
    BaseRenderer::BecameInvisible();
    if (GetGameObjectPtr() != nullptr)
    {
        MessageData data;
        SendMessageToGameObject(kBecameInvisible, data);
    }
    NotifyEventListeners(kRendererBecameInvisibleEvent);
}

int Renderer::GetLayer() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
}

int Renderer::GetMaterial(int index) const
{
    return GetMaterialPPtr(index).GetInstanceID();
}

PPtr<Material> Renderer::GetMaterialPPtr(int index) const
{
    // Indices come from data and scripts: one outside the list names no material.
    if (index < 0 || size_t(index) >= m_Materials.size()) return PPtr<Material>();
    return m_Materials[index];
}

int Renderer::GetSubsetIndex(int index) const
{
    if (m_SubsetIndices.empty() || index < 0 || size_t(index) >= m_SubsetIndices.size()) return index;
    return int(m_SubsetIndices[index]);
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    SetVisible(m_VisibleSwitch);
}

bool Renderer::ShouldBeInScene() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return m_Enabled && m_VisibleSwitch && gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Renderer::SetVisible(bool visible)
{
    m_VisibleSwitch = visible;
    const bool should = ShouldBeInScene();
    const bool present = GetSceneHandle() != -1;
    if (should == present) return;
    if (should)
    {
        SetPendingUpdate(true);
        return;
    }
    RemoveFromScene();
    SetPendingUpdate(false);
    NotifyEventListeners(kRendererBecameInvisibleEvent);
}

void Renderer::SetPendingUpdate(bool pending)
{
    if (pending == m_PendingNode.IsInList()) return;
    if (pending)
        s_PendingRenderers.push_front(m_PendingNode);
    else
        m_PendingNode.RemoveFromList();
}

void Renderer::SetBoundsDirty()
{
    m_BoundsDirty = true;
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr && GetSceneHandle() != -1) scene->SetBoundsDirty(GetSceneHandle());
}

void Renderer::SetTransformDirty()
{
    m_TransformDirty = true;
    SetBoundsDirty();
}

int Renderer::SetMaterialCount(int count)
{
    if (count < 0) count = 0;
    if (size_t(count) == m_Materials.size()) return count;
    m_Materials.resize_initialized(size_t(count), PPtr<Material>());
    ResizeSubsetIndices();
    SetBoundsDirty();
    return count;
}

void Renderer::SetMaterial(PPtr<Material> material, int index)
{
    if (index < 0 || size_t(index) >= m_Materials.size())
    {
        ErrorStringWithInstanceID("Renderer material index is out of range", GetInstanceID());
        return;
    }
    m_Materials[index] = material;
}

Material* Renderer::GetOrInstantiateMaterial(int index, bool quiet)
{
    if (index < 0) return nullptr;
    Material* instance;
    if (size_t(index) < m_Materials.size())
    {
        Material* material = m_Materials[index].Resolve();
        instance = Material::GetOrCreateInstance(material, *this, quiet);
        if (instance == material) return instance;
    }
    else
    {
        instance = Material::GetOrCreateInstance(nullptr, *this, quiet);
    }
    SetMaterialCount(std::max(GetMaterialCount(), index + 1));
    m_Materials[index] = PPtr<Material>(instance);
    return instance;
}

void Renderer::ResizeSubsetIndices()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size()) return;
    const size_t previous = m_SubsetIndices.size();
    m_SubsetIndices.resize_uninitialized(m_Materials.size());
    for (size_t i = previous; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = uint32_t(i);
    SetBoundsDirty();
}

void Renderer::SetSubsetIndex(int index, uint32_t value)
{
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize_uninitialized(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
    if (index >= 0 && size_t(index) < m_SubsetIndices.size()) m_SubsetIndices[index] = value;
    SetBoundsDirty();
}

void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear_dealloc();
    SetBoundsDirty();
}

Transform* Renderer::GetRenderingTransform()
{
    if (!m_SubsetIndices.empty())
    {
        if (Transform* root = m_StaticBatchRoot.Resolve()) return root;
        return GetIdentityTransform();
    }
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

ShaderPropertySheet& Renderer::GetOrCreatePropertyBlock()
{
    return ::GetOrCreatePropertyBlock(*this);
}

void Renderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        // A renderer without a game object or transform (loose, or being built) stands at the origin.
        Transform* transform = GetRenderingTransform();
        if (transform != nullptr)
            m_TransformInfo.transformType = transform->GetLocalToWorldMatrix(m_TransformInfo.worldMatrix);
        else
            m_TransformInfo.worldMatrix.SetIdentity();
    }
    if (m_BoundsDirty) UpdateLocalAABB();
    m_TransformInfo.worldAABB = TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix);
}

int Renderer::AddToScene()
{
    RendererScene* scene = GetRendererScenePtr();
    if (GetSceneHandle() == -1 && scene != nullptr) SetSceneHandle(scene->AddRenderer(*this));
    return GetSceneHandle();
}

void Renderer::RemoveFromScene()
{
    const int handle = GetSceneHandle();
    if (handle == -1) return;
    const bool wasVisible = IsVisibleInScene();
    if (RendererScene* scene = GetRendererScenePtr()) scene->RemoveRenderer(handle);
    SetSceneHandle(-1);
    if (wasVisible) BecameInvisible();
}

void Renderer::UpdateRenderer()
{
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    const int handle = AddToScene();
    RendererScene* scene = GetRendererScenePtr();
    if (handle == -1 || scene == nullptr) return;
    const bool willRender = (GetGameObject().GetMessageMask() & kWillRenderObjectMaskBit) != 0;
    // No level-of-detail group lists a renderer in this program: index and mask stay 0.
    scene->RefreshNode(handle, GetWorldAABB(), GetLayer(), willRender);
}

void Renderer::ProcessPendingRenderers(bool includeDeferred)
{
    if (includeDeferred) s_PendingRenderers.splice_front(s_DeferredRenderers);
    // The walk takes the list as it is now; renderers queued by an update land in the emptied
    // pending list and wait for the next pass that includes the deferred ones.
    RendererList walk;
    walk.splice_front(s_PendingRenderers);
    while (!walk.empty())
    {
        RendererListNode* node = walk.head.next;
        node->RemoveFromList();
        node->owner->UpdateRenderer();
    }
    s_DeferredRenderers.splice_front(s_PendingRenderers);
}

size_t Renderer::GetPendingRendererCount()
{
    return s_PendingRenderers.size();
}

size_t Renderer::GetDeferredRendererCount()
{
    return s_DeferredRenderers.size();
}

void UpdateAllRenderers()
{
    Renderer::ProcessPendingRenderers(true);
}
