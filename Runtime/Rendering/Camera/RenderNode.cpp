#include "Runtime/Rendering/Camera/RenderNode.h"

#include <algorithm>

#include "Runtime/Core/SlotCensus.h"
#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Materials/Material.h"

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

void RenderNodeQueue::Cleanup()
{
    for (int i = 0; i < GetNodeCount(); ++i)
    {
        RenderNode& node = m_Nodes[i];
        if (node.cleanupCallback != nullptr)
            node.cleanupCallback(*this, i);
        if (node.propertyBlock != nullptr)
        {
            node.propertyBlock->Release();
            node.propertyBlock = nullptr;
        }
        if (node.materialCount <= 0)
            continue;
        RenderNodeMaterial* materials = reinterpret_cast<RenderNodeMaterial*>(GetSideBuffer(node.materialsOffset));
        for (int m = 0; m < node.materialCount; ++m)
        {
            if (materials[m].sharedData == nullptr)
                continue;
            static_cast<ThreadSharedObject*>(materials[m].sharedData)->Release();
            materials[m].sharedData = nullptr;
        }
    }
    FreeNodes();
    m_SideBuffer.clear_dealloc();
}

void RenderNodeQueue::FreeNodes()
{
    m_Nodes.clear_dealloc();
}

RenderNodeMaterialServices& GetRenderNodeMaterialServices()
{
    static RenderNodeMaterialServices services;
    return services;
}

SLOT_CENSUS_TABLE(RenderNodeMaterialServices,
                  SLOT_CENSUS_ENTRY(RenderNodeMaterialServices, acquireSharedMaterialData),
                  SLOT_CENSUS_ENTRY(RenderNodeMaterialServices, getPassSetIndex),
                  SLOT_CENSUS_ENTRY(RenderNodeMaterialServices, getDefaultMaterial));
