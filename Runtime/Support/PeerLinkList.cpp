#include "Runtime/Support/PeerLinkList.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"

namespace
{
void DeliverToOwner(Object* owner, const MessageIdentifier& message)
{
    if (owner == nullptr) return;
    MessageData data;
    if (Component* component = dynamic_cast<Component*>(owner))
    {
        component->HandleMessage(message, data);
        return;
    }
    // Owners that are not components (motions) take the message the same way: through the
    // handler their class registered for it.
    if (!HasMessageHandlerRegistry() || message.messageID < 0) return;
    const MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    const int classID = owner->GetRegisteredClassID();
    if (registry.HasMessage(classID, message.messageID))
        registry.GetForwarder(classID)->Dispatch(owner, message.messageID, data);
}
} // namespace

PeerLinkList::PeerLinkList(Object* owner) : m_Owner(owner), m_Entries(kMemDynamicArray) {}

PeerLinkList::~PeerLinkList()
{
    Clear();
}

void PeerLinkList::Append(const Entry& entry)
{
    if (m_Entries.size() == m_Entries.capacity())
        m_Entries.reserve(m_Entries.capacity() == 0 ? 1 : m_Entries.capacity() * 2);
    m_Entries.push_back(entry);
}

void PeerLinkList::AddLink(PeerLink& link)
{
    link.Unlink();
    link.m_List = this;
    link.m_Index = int32_t(m_Entries.size());
    Entry entry;
    entry.peer.link = &link;
    entry.backIndex = -1;
    Append(entry);
}

void PeerLinkList::LinkLists(PeerLinkList& a, PeerLinkList& b)
{
    // A list linked to itself would hold two entries that each repair the other during removal.
    if (&a == &b)
    {
        ErrorString("PeerLinkList::LinkLists: a list cannot be linked to itself");
        return;
    }
    const int32_t indexInA = int32_t(a.m_Entries.size());
    const int32_t indexInB = int32_t(b.m_Entries.size());
    Entry toB;
    toB.peer.list = &b;
    toB.backIndex = indexInB;
    a.Append(toB);
    Entry toA;
    toA.peer.list = &a;
    toA.backIndex = indexInA;
    b.Append(toA);
}

void PeerLinkList::RemoveAt(int index)
{
    const int last = int(m_Entries.size()) - 1;
    if (index < 0 || index > last) return;
    if (index != last)
    {
        const Entry moved = m_Entries[last];
        m_Entries[index] = moved;
        if (moved.backIndex == -1)
            moved.peer.link->m_Index = index;
        else
            moved.peer.list->m_Entries[moved.backIndex].backIndex = index;
    }
    m_Entries.pop_back();
}

void PeerLinkList::Clear()
{
    // Removals on the other side may move their last entry and repair its back index here;
    // entries not yet visited are repaired in place, so the walk stays valid.
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const Entry& entry = m_Entries[i];
        if (entry.backIndex == -1)
        {
            entry.peer.link->m_List = nullptr;
            entry.peer.link->m_Index = -1;
        }
        else
            entry.peer.list->RemoveAt(entry.backIndex);
    }
    m_Entries.clear_dealloc();
}

void PeerLinkList::SendMessageToPeers(const MessageIdentifier& message)
{
    ForEachPeerOwner([&message](Object* owner) { DeliverToOwner(owner, message); });
}

void PeerLink::Unlink()
{
    if (m_List == nullptr) return;
    m_List->RemoveAt(m_Index);
    m_List = nullptr;
    m_Index = -1;
}
