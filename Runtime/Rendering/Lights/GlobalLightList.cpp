#include "Runtime/Rendering/Lights/GlobalLightList.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/Lights/Light.h"

namespace
{
GlobalLightList* s_GlobalLightList = nullptr;

void Unlink(ListElement& node)
{
    if (!node.IsInList()) return;
    node.m_Prev->m_Next = node.m_Next;
    node.m_Next->m_Prev = node.m_Prev;
    node.m_Prev = node.m_Next = nullptr;
}
} // namespace

GlobalLightList::GlobalLightList()
{
    m_Head.m_Prev = m_Head.m_Next = &m_Head;
}

GlobalLightList::~GlobalLightList()
{
    // Lights still listed must not point into a freed head.
    while (!IsEmpty())
        Unlink(*m_Head.m_Next);
}

void GlobalLightList::Add(Light& light)
{
    ListElement& node = light;
    Unlink(node);
    node.m_Prev = m_Head.m_Prev;
    node.m_Next = &m_Head;
    m_Head.m_Prev->m_Next = &node;
    m_Head.m_Prev = &node;
}

void GlobalLightList::Remove(Light& light)
{
    Unlink(light);
}

int GlobalLightList::Count() const
{
    int count = 0;
    for (const ListElement* node = m_Head.m_Next; node != &m_Head; node = node->m_Next)
        ++count;
    return count;
}

Light& GlobalLightList::Iterator::operator*() const
{
    return static_cast<Light&>(*const_cast<ListElement*>(m_At));
}

GlobalLightList* GetGlobalLightListPtr()
{
    return s_GlobalLightList;
}

void CreateGlobalLightList()
{
    if (s_GlobalLightList == nullptr) s_GlobalLightList = NewObjectWithLabel<GlobalLightList>(kMemRenderer);
}

void DestroyGlobalLightList()
{
    DeleteObjectWithLabel(s_GlobalLightList, kMemRenderer);
    s_GlobalLightList = nullptr;
}
