#include "Runtime/Rendering/Effects/IntermediateUsers.h"

#include "Runtime/Rendering/Effects/IntermediateRenderer.h"

void IntermediateUserNode::Unlink()
{
    if (!IsLinked()) return;
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
}

IntermediateUsers::IntermediateUsers()
{
    m_Root.previous = m_Root.next = &m_Root;
}

void IntermediateUsers::AddUser(IntermediateUserNode& node)
{
    node.Unlink();
    node.previous = m_Root.previous;
    node.next = &m_Root;
    m_Root.previous->next = &node;
    m_Root.previous = &node;
}

void IntermediateUsers::Notify(int kind)
{
    if (kind != kSourceDestroyed && kind != kSourceChanged) return;
    for (IntermediateUserNode* node = m_Root.next; node != &m_Root;)
    {
        // A renderer may leave the list while it is told.
        IntermediateUserNode* next = node->next;
        if (kind == kSourceDestroyed)
            node->owner->OnSourceDestroyed();
        else
            node->owner->OnSourceChanged();
        node = next;
    }
}

void IntermediateUsers::UnlinkAll()
{
    while (!IsEmpty())
        m_Root.next->Unlink();
}
