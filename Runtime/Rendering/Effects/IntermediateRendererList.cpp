#include "Runtime/Rendering/Effects/IntermediateRendererList.h"

#include "Runtime/Rendering/Camera/BaseRenderer.h"

IntermediateRendererList::IntermediateRendererList() : m_Nodes(kMemDynamicArray), m_Bounds(kMemDynamicArray)
{
}

void IntermediateRendererList::Add(BaseRenderer* renderer)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = renderer->GetLayer();
    node.staticIndex = -1;
    m_Nodes.push_back(node);
    m_Bounds.push_back(renderer->GetWorldAABB());
}

void IntermediateRendererList::Clear(size_t firstIndex)
{
    // Cutting at or beyond the end would expose slots that were never written.
    if (firstIndex >= m_Nodes.size()) return;
    for (size_t i = firstIndex; i < m_Nodes.size(); ++i)
        delete m_Nodes[i].renderer;
    m_Nodes.resize_uninitialized(firstIndex);
    m_Bounds.resize_uninitialized(firstIndex);
}
