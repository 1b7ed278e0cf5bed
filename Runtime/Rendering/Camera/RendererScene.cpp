#include "Runtime/Rendering/Camera/RendererScene.h"

#include <algorithm>
#include <utility>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Loading/EngineLifecycleServices.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Camera/IndexList.h"
#include "Runtime/Settings/ModuleInterfaces.h"

RendererScene::RendererScene()
    : m_PendingRemoval(kMemDynamicArray), m_RendererNodes(kMemDynamicArray),
      m_BoundingBoxes(kMemDynamicArray), m_VisibilityBits(kMemDynamicArray),
      m_DirtyRenderers(kMemDynamicArray)
{
}

RendererScene::~RendererScene() = default;

void RendererScene::AppendNode(BaseRenderer* renderer, int layer, const AABB& bounds)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_RendererNodes.push_back(node);
    m_BoundingBoxes.push_back(bounds);
    m_VisibilityBits.push_back(0);
}

int RendererScene::AddRenderer(BaseRenderer& renderer)
{
    if (m_PreventAddRemoveRenderer > 0) return -1;
    const int handle = GetNodeCount();
    AppendNode(&renderer, renderer.GetLayer(), renderer.GetWorldAABB());
    return handle;
}

BaseRenderer* RendererScene::RemoveRenderer(int handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    SceneNode& node = m_RendererNodes[handle];
    BaseRenderer* renderer = node.renderer;
    if (m_PreventAddRemoveRenderer > 0)
    {
        // A second request for the same node must not remove whatever moves into its slot later.
        if (!node.pendingRemoval)
        {
            m_PendingRemoval.push_back(handle);
            node.pendingRemoval = 1;
        }
        return renderer;
    }
    RemoveNodeNow(handle);
    return renderer;
}

void RendererScene::RemoveAllRenderers()
{
    for (SceneNode& node : m_RendererNodes)
        if (node.renderer != nullptr) node.renderer->SetSceneHandle(-1);
    m_RendererNodes.clear();
    m_BoundingBoxes.clear();
    m_VisibilityBits.clear();
    m_DirtyRenderers.clear();
    m_PendingRemoval.clear();
    m_StaticNodeCount = 0;
}

void RendererScene::MoveNode(int from, int to)
{
    m_RendererNodes[to] = m_RendererNodes[from];
    m_BoundingBoxes[to] = m_BoundingBoxes[from];
    // The byte moves as it is: collapsing it would resend became-visible or delay became-invisible.
    m_VisibilityBits[to] = m_VisibilityBits[from];
    SceneNode& moved = m_RendererNodes[to];
    if (moved.needsBoundsUpdate) m_DirtyRenderers.push_back(to);
    // A node waiting for removal belongs to a renderer that has already given up its handle (and
    // may be registered again elsewhere): only the pending list follows it.
    if (moved.pendingRemoval)
        std::replace(m_PendingRemoval.begin(), m_PendingRemoval.end(), from, to);
    else if (moved.renderer != nullptr)
        moved.renderer->SetSceneHandle(to);
}

void RendererScene::RemoveNodeNow(int handle)
{
    if (handle < m_StaticNodeCount)
    {
        // Static slots keep their index until the next rebuild.
        SceneNode& hole = m_RendererNodes[handle];
        hole.renderer = nullptr;
        hole.needsBoundsUpdate = 0;
        hole.pendingRemoval = 0;
        m_VisibilityBits[handle] = 0;
        return;
    }
    const int last = GetNodeCount() - 1;
    if (handle != last) MoveNode(last, handle);
    m_RendererNodes.pop_back();
    m_BoundingBoxes.pop_back();
    m_VisibilityBits.pop_back();
}

void RendererScene::SetPreventAddRemoveRenderer(bool prevent)
{
    m_PreventAddRemoveRenderer += prevent ? 1 : -1;
}

void RendererScene::ApplyPendingRemovals()
{
    if (m_PendingRemoval.empty()) return;
    std::sort(m_PendingRemoval.begin(), m_PendingRemoval.end());
    // Highest first, so a removal never moves a node still to be removed into an earlier slot.
    dynamic_array<int32_t> pending(kMemTempAlloc);
    pending.swap(m_PendingRemoval);
    for (size_t i = pending.size(); i-- > 0;)
    {
        const int handle = pending[i];
        if (handle >= GetNodeCount() || !m_RendererNodes[handle].pendingRemoval) continue;
        m_RendererNodes[handle].pendingRemoval = 0;
        RemoveNodeNow(handle);
    }
}

void RendererScene::SetBoundsDirty(int handle)
{
    if (handle < 0 || handle >= GetNodeCount()) return;
    SceneNode& node = m_RendererNodes[handle];
    if (node.needsBoundsUpdate) return;
    node.needsBoundsUpdate = 1;
    m_DirtyRenderers.push_back(handle);
}

void RendererScene::UpdateDirtyBounds()
{
    for (int32_t handle : m_DirtyRenderers)
    {
        if (handle >= GetNodeCount()) continue;
        SceneNode& node = m_RendererNodes[handle];
        if (!node.needsBoundsUpdate) continue;
        if (node.renderer != nullptr) m_BoundingBoxes[handle] = node.renderer->GetWorldAABB();
        node.needsBoundsUpdate = 0;
    }
    m_DirtyRenderers.clear();
}

void RendererScene::RefreshNode(int handle, const AABB& bounds, int layer, bool willRenderObject)
{
    if (handle < 0 || handle >= GetNodeCount()) return;
    SceneNode& node = m_RendererNodes[handle];
    m_BoundingBoxes[handle] = bounds;
    node.needsBoundsUpdate = 0;
    node.flag = uint8_t(willRenderObject ? node.flag | kSceneNodeWillRenderObject
                                         : node.flag & ~kSceneNodeWillRenderObject);
    node.layer = layer;
    node.lodGroupIndex = 0;
    node.lodMask = 0;
    node.lodReserved = 0;
}

void RendererScene::ClearStaticPart()
{
    m_OcclusionKitTome = nullptr;
    m_StaticNodeCount = 0;
    for (int i = 0; i < GetNodeCount();)
    {
        m_RendererNodes[i].staticIndex = -1;
        if (m_RendererNodes[i].renderer == nullptr)
            RemoveNodeNow(i); // the slot now holds another node: look at it again
        else
            ++i;
    }
}

void RendererScene::SwapNodes(int a, int b)
{
    std::swap(m_RendererNodes[a], m_RendererNodes[b]);
    std::swap(m_BoundingBoxes[a], m_BoundingBoxes[b]);
    std::swap(m_VisibilityBits[a], m_VisibilityBits[b]);
    for (int index : {a, b})
    {
        const SceneNode& node = m_RendererNodes[index];
        if (node.renderer != nullptr && !node.pendingRemoval) node.renderer->SetSceneHandle(index);
    }
}

void RendererScene::RebuildStaticPartIfNeeded()
{
    if (!m_RequestStaticPVSRebuild) return;
    m_RequestStaticPVSRebuild = false;
    UpdateDirtyBounds();
    ClearStaticPart();

    StaticSceneData data;
    if (m_StaticSceneDataSource == nullptr || !m_StaticSceneDataSource(data) || data.occlusionData == nullptr)
        return;
    IOcclusionKit* occlusion = GetOcclusionKitModule();
    if (occlusion == nullptr) return;

    const int objectCount = std::max(0, occlusion->GetStaticObjectCount(data.occlusionData));
    m_OcclusionKitTome = data.occlusionData;
    for (int i = 0; i < objectCount; ++i)
    {
        // Indices come from the scene's data: anything that does not name a live, registered
        // renderer gets a hole, never a read outside the tables.
        int handle = -1;
        const int objectIndex = occlusion->GetStaticObjectUserID(data.occlusionData, i);
        if (objectIndex >= 0 && objectIndex < data.objectCount)
        {
            Object* object = FindInstanceIDInMap(data.objectInstanceIDs[objectIndex]);
            BaseRenderer* renderer = object != nullptr ? dynamic_cast<BaseRenderer*>(object) : nullptr;
            const int candidate = renderer != nullptr ? renderer->GetSceneHandle() : -1;
            // A renderer named twice keeps its first index; the second gets a hole.
            if (candidate >= 0 && candidate < GetNodeCount() &&
                m_RendererNodes[candidate].renderer == renderer &&
                m_RendererNodes[candidate].staticIndex == -1)
                handle = candidate;
        }
        if (handle == -1)
        {
            handle = GetNodeCount();
            AppendNode(nullptr, 0, AABB::zero);
        }
        m_RendererNodes[handle].staticIndex = i;
    }

    for (int i = 0; i < GetNodeCount(); ++i)
    {
        for (int s = m_RendererNodes[i].staticIndex; s != -1 && s != i; s = m_RendererNodes[i].staticIndex)
            SwapNodes(i, s);
    }
    for (SceneNode& node : m_RendererNodes)
        node.staticIndex = -1;
    m_StaticNodeCount = objectCount;
}

void RendererScene::OnVisibleRenderersCulled(const IndexList& visibleStatic, const IndexList& visibleDynamic)
{
    SetPreventAddRemoveRenderer(true);
    for (int i = 0, n = visibleStatic.GetUsableSize(); i < n; ++i)
    {
        const int index = visibleStatic.indices[i];
        if (index >= 0 && index < m_StaticNodeCount) m_VisibilityBits[index] |= kVisibleThisFrame;
    }
    const int dynamicCount = GetDynamicNodeCount();
    for (int i = 0, n = visibleDynamic.GetUsableSize(); i < n; ++i)
    {
        const int offset = visibleDynamic.indices[i];
        if (offset >= 0 && offset < dynamicCount)
            m_VisibilityBits[m_StaticNodeCount + offset] |= kVisibleThisFrame;
    }
    // The lock keeps the table as it is while handlers run.
    for (int i = 0, n = GetNodeCount(); i < n; ++i)
    {
        if (m_VisibilityBits[i] != kVisibleThisFrame || m_RendererNodes[i].renderer == nullptr) continue;
        m_RendererNodes[i].renderer->BecameVisible();
        m_VisibilityBits[i] |= kBecameVisibleSent;
    }
    SetPreventAddRemoveRenderer(false);
}

void RendererScene::BeginFrameVisibility()
{
    // Handlers that remove their renderer are served after the walk, so every node present at
    // the start is shifted exactly once and none is skipped by a node moving into a visited slot.
    SetPreventAddRemoveRenderer(true);
    for (int i = 0; i < GetNodeCount(); ++i)
    {
        if (m_VisibilityBits[i] == kVisibleLastFrame && m_RendererNodes[i].renderer != nullptr)
            m_RendererNodes[i].renderer->BecameInvisible();
        m_VisibilityBits[i] = uint8_t((m_VisibilityBits[i] & kVisibleThisFrame) << 1);
    }
    SetPreventAddRemoveRenderer(false);
    if (m_PreventAddRemoveRenderer == 0) ApplyPendingRemovals();
}

void RendererScene::SendWillRenderObject(BaseRenderer* const* visibleRenderers, int count)
{
    SetPreventAddRemoveRenderer(true);
    for (int i = 0; i < count; ++i)
    {
        // Only component renderers have a game object to tell.
        Component* component = dynamic_cast<Component*>(visibleRenderers[i]);
        if (component == nullptr || component->GetGameObjectPtr() == nullptr) continue;
        MessageData data;
        component->SendMessageToGameObject(kWillRenderObject, data);
    }
    SetPreventAddRemoveRenderer(false);
}

namespace
{
RendererScene* s_RendererScene = nullptr;

void VisibleRenderersCulled(const IndexList& visibleStatic, const IndexList& visibleDynamic)
{
    s_RendererScene->OnVisibleRenderersCulled(visibleStatic, visibleDynamic);
}

void BeginFrame()
{
    s_RendererScene->BeginFrameVisibility();
}

void EndFrame()
{
    s_RendererScene->ClearIntermediateRenderers();
}

// The engine's clean-up empties the table.
void RemoveAllSceneRenderers()
{
    s_RendererScene->RemoveAllRenderers();
}

void CreateRendererScene(void*)
{
    s_RendererScene = NewObjectWithLabel<RendererScene>(kMemRenderer);
    GetGlobalCallbacks().visibleRenderersCulled.Register(VisibleRenderersCulled);
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.rendererSceneBeginFrame = BeginFrame;
    services.rendererSceneEndFrame = EndFrame;
    // A program (or test) that put its own there keeps it.
    EngineLifecycleServices& lifecycle = GetEngineLifecycleServices();
    if (lifecycle.clearRendererScene == nullptr) lifecycle.clearRendererScene = &RemoveAllSceneRenderers;
}

void DestroyRendererScene(void*)
{
    if (s_RendererScene == nullptr) return;
    PlayerLoopServices& services = GetPlayerLoopServices();
    if (services.rendererSceneBeginFrame == BeginFrame) services.rendererSceneBeginFrame = nullptr;
    if (services.rendererSceneEndFrame == EndFrame) services.rendererSceneEndFrame = nullptr;
    EngineLifecycleServices& lifecycle = GetEngineLifecycleServices();
    if (lifecycle.clearRendererScene == &RemoveAllSceneRenderers) lifecycle.clearRendererScene = nullptr;
    GetGlobalCallbacks().visibleRenderersCulled.Unregister(VisibleRenderersCulled);
    DeleteObjectWithLabel(s_RendererScene, kMemRenderer);
    s_RendererScene = nullptr;
}

InitCleanupRegistrar s_RendererSceneRegistrar(CreateRendererScene, DestroyRendererScene);
} // namespace

RendererScene& GetRendererScene()
{
    return *s_RendererScene;
}

RendererScene* GetRendererScenePtr()
{
    return s_RendererScene;
}
