#include "Runtime/Rendering/Camera/RenderNode.h"

#include <algorithm>

RenderNodeQueue::RenderNodeQueue() : m_Nodes(kMemTempAlloc), m_SideBuffer(kMemTempAlloc) {}

int RenderNodeQueue::AddNode()
{
    if (m_Nodes.size() == m_Nodes.capacity()) m_Nodes.reserve(std::max<size_t>(1, m_Nodes.capacity() * 2));
    m_Nodes.emplace_back();
    return int(m_Nodes.size() - 1);
}

int RenderNodeQueue::AllocateSideBuffer(size_t bytes)
{
    // Entries hold pointers, so every reservation starts on a pointer boundary.
    const size_t offset = (m_SideBuffer.size() + alignof(void*) - 1) & ~(alignof(void*) - 1);
    const size_t end = offset + bytes;
    if (end > m_SideBuffer.capacity()) m_SideBuffer.reserve(std::max(end, m_SideBuffer.capacity() * 2));
    m_SideBuffer.resize_uninitialized(end);
    return int(offset);
}

RenderNodeMaterialServices& GetRenderNodeMaterialServices()
{
    static RenderNodeMaterialServices services;
    return services;
}
