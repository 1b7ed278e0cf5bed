#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"

class Object;
class PeerLink;
struct MessageIdentifier;

// Links between objects kept consistent from both sides, so either side drops a link in constant
// time. A PeerLinkList holds many links; a PeerLink holds at most one. Each list entry points at
// its peer and, when the peer is another list, at the index of the matching entry there. Entry
// order carries no meaning: a removal moves the last entry into the hole.
class PeerLinkList
{
public:
    struct Entry
    {
        union
        {
            PeerLink* link;     // backIndex == -1
            PeerLinkList* list; // backIndex >= 0
        } peer;
        int32_t backIndex;
    };

    explicit PeerLinkList(Object* owner = nullptr);
    // Clears every link, so nothing on the other side points here afterwards.
    ~PeerLinkList();
    PeerLinkList(const PeerLinkList&) = delete;
    PeerLinkList& operator=(const PeerLinkList&) = delete;

    Object* GetOwner() const { return m_Owner; }
    size_t size() const { return m_Entries.size(); }
    const Entry& operator[](size_t index) const { return m_Entries[index]; }

    // Moves link here, unlinking it from wherever it was.
    void AddLink(PeerLink& link);
    // Links two different lists to each other; a list is never linked to itself.
    static void LinkLists(PeerLinkList& a, PeerLinkList& b);
    // Removes entry index and repairs the other side of the entry moved into its place.
    void RemoveAt(int index);
    // Unlinks every entry from the other side, then releases the entries.
    void Clear();
    // Sends message, with empty data, to the owner of every peer whose class handles it; last entry
    // first, and receivers may remove links during the walk (see ForEachPeerOwner).
    void SendMessageToPeers(const MessageIdentifier& message);
    // Calls deliver(owner) for the owner of every peer, last entry first. deliver may remove
    // links, its own or others', during the walk: no entry is visited past the end.
    template <class Deliver> void ForEachPeerOwner(Deliver deliver);

private:
    friend class PeerLink;
    void Append(const Entry& entry);

    Object* m_Owner;
    dynamic_array<Entry> m_Entries;
};

class PeerLink
{
public:
    explicit PeerLink(Object* owner = nullptr) : m_Owner(owner) {}
    // Unlinks, so the list it was in keeps no pointer to it.
    ~PeerLink() { Unlink(); }
    PeerLink(const PeerLink&) = delete;
    PeerLink& operator=(const PeerLink&) = delete;

    Object* GetOwner() const { return m_Owner; }
    PeerLinkList* GetList() const { return m_List; }
    int32_t GetIndex() const { return m_Index; }
    bool IsLinked() const { return m_List != nullptr; }

    // Removes the link from its list; nothing when it is not linked.
    void Unlink();

private:
    friend class PeerLinkList;

    Object* m_Owner;
    PeerLinkList* m_List = nullptr;
    int32_t m_Index = -1;
};

template <class Deliver> void PeerLinkList::ForEachPeerOwner(Deliver deliver)
{
    // After each delivery the walk continues below the index just used and never past the end,
    // since the receiver may have shrunk the list.
    int index = int(m_Entries.size()) - 1;
    while (index >= 0)
    {
        const Entry& entry = m_Entries[index];
        deliver(entry.backIndex == -1 ? entry.peer.link->GetOwner() : entry.peer.list->GetOwner());
        const int last = int(m_Entries.size()) - 1;
        index = index - 1 < last ? index - 1 : last;
    }
}
