#include "Runtime/UI/Canvas.h"

#include <algorithm>

#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{

void Canvas::RebuildInstructionList()
{
    m_RenderData.Clear();
    for (Canvas* nested : m_NestedCanvases)
        nested->m_SortIndex = -1.0f;
    UpdateRootWorldToLocal();
    if (Transform* transform = GetTransformPtr())
    {
        int nestedCounter = 0;
        CollectInstructions(*transform, nestedCounter);
    }
    std::stable_sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), &NestedCanvasLess);
    GetSortRoot().m_DepthsPending = true;
    m_RenderData.flags = uint16_t((m_RenderData.flags & ~CanvasRenderData::kRebuildInstructions) |
                                  CanvasRenderData::kRebuildBatches);
}

void Canvas::CollectInstructions(Transform& transform, int& nestedCounter)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    auto* renderer =
        static_cast<CanvasRenderer*>(gameObject->QueryComponentExactClassID(CanvasRenderer::kClassID));
    if (renderer != nullptr)
    {
        Canvas* owner = FindCanvasInParents(&transform);
        if (owner != this)
        {
            if (owner != nullptr)
                AddNestedCanvasInstruction(*owner, nestedCounter);
            return;
        }
        renderer->RegisterWithCanvas(*this, false);
    }
    for (Transform* child : transform.GetChildren())
        CollectInstructions(*child, nestedCounter);
    // The pop instruction closes what the subtree drew.
    if (renderer != nullptr && renderer->GetHasPopInstruction())
        renderer->RegisterWithCanvas(*this, true);
}

void Canvas::AddNestedCanvasInstruction(Canvas& inner, int& nestedCounter)
{
    // The placeholder stands for the nested canvas that is a direct child of this one.
    Canvas* child = &inner;
    while (child != nullptr && child->m_ParentCanvas != this)
        child = child->m_ParentCanvas;
    if (child == nullptr || child->m_SortIndex != -1.0f)
        return;
    child->m_SortIndex = float(nestedCounter++);

    CanvasRenderInstruction& instruction = m_RenderData.AddUnlinked();
    instruction.isNestedCanvas = true;
    Matrix4x4f childToWorld;
    if (Transform* childTransform = child->GetTransformPtr())
    {
        childTransform->GetLocalToWorldMatrix(childToWorld);
        if (auto* rect = dynamic_cast<RectTransform*>(childTransform))
        {
            const Rectf& r = rect->GetRect();
            instruction.localBounds = MinMaxAABB(Vector3f(r.x, r.y, 0), Vector3f(r.GetXMax(), r.y + r.height, 0));
        }
    }
    instruction.matrix = m_RenderData.rootWorldToLocal * childToWorld;
    instruction.UpdateCanvasBounds();
    instruction.isFlat = true;
}

void Canvas::AssignAbsoluteDepths()
{
    m_DepthsPending = false;
    int next = 0;
    NumberLinks(next);
}

void Canvas::NumberLinks(int& next)
{
    // A nested canvas's renderers take the numbers of its placeholder's place among the links.
    size_t nestedIndex = 0;
    int32_t position = 0;
    for (CanvasRendererLink* link : m_RenderData.links)
    {
        if (link == nullptr)
            continue;
        for (; position < link->instructionIndex && nestedIndex < m_NestedCanvases.size(); ++position)
            m_NestedCanvases[nestedIndex++]->NumberLinks(next);
        link->absoluteDepth = next++;
        position = link->instructionIndex + 1;
    }
    for (; nestedIndex < m_NestedCanvases.size(); ++nestedIndex)
        m_NestedCanvases[nestedIndex]->NumberLinks(next);
}

} // namespace UI
