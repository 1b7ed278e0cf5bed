#pragma once
#include <cstddef>

template <class T>
class List;

// A link embedded in an element of an intrusive list. It knows its element, so an element joins or
// leaves a list in constant time and without allocation; it is in at most one list and leaves it
// when destroyed.
template <class T>
class ListNode
{
public:
    explicit ListNode(T* owner = nullptr) : m_Owner(owner) {}
    ~ListNode() { RemoveFromList(); }
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool IsInList() const { return m_Prev != nullptr; }
    T* GetOwner() const { return m_Owner; }
    void SetOwner(T* owner) { m_Owner = owner; }

    void RemoveFromList()
    {
        if (m_Prev == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = m_Next = nullptr;
    }

private:
    friend class List<T>;
    ListNode* m_Prev = nullptr;
    ListNode* m_Next = nullptr;
    T* m_Owner;
};

// A circular list with a head node; elements keep their order of insertion.
template <class T>
class List
{
public:
    List() { m_Head.m_Prev = m_Head.m_Next = &m_Head; }
    ~List() { clear(); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    bool empty() const { return m_Head.m_Next == &m_Head; }
    size_t size() const
    {
        size_t count = 0;
        for (const ListNode<T>* node = m_Head.m_Next; node != &m_Head; node = node->m_Next)
            ++count;
        return count;
    }

    // The first element, or null.
    T* front() const { return empty() ? nullptr : m_Head.m_Next->m_Owner; }

    // The node leaves the list it is in first.
    void push_back(ListNode<T>& node)
    {
        node.RemoveFromList();
        node.m_Prev = m_Head.m_Prev;
        node.m_Next = &m_Head;
        m_Head.m_Prev->m_Next = &node;
        m_Head.m_Prev = &node;
    }

    void clear()
    {
        while (!empty())
            m_Head.m_Next->RemoveFromList();
    }

    // In list order. The visited element may leave the list; others must not.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (ListNode<T>* node = m_Head.m_Next; node != &m_Head;)
        {
            ListNode<T>* next = node->m_Next;
            // Nodes live in their scattered owners: the next one is fetched while this one is
            // visited rather than after.
            __builtin_prefetch(next);
            visit(*node->m_Owner);
            node = next;
        }
    }

    // As ForEach, and before each visit the elements each of Distances (decreasing) places ahead
    // are handed to lookAhead with their stage (0 for the farthest), so that a visit's chain of
    // scattered loads can be asked for a link at a time. A visit returns whether it may have
    // changed the list beyond the visited element (it ran code that may destroy other elements):
    // the elements ahead are then found again from the next one. One the visited element puts back
    // at the end may pass without a look.
    template <int... Distances, class LookAhead, class Visit>
    void ForEachLookingAhead(LookAhead lookAhead, Visit visit) const
    {
        constexpr int kStages = int(sizeof...(Distances));
        constexpr int distances[kStages] = {Distances...};
        static_assert(
            [&] {
                for (int stage = 0; stage < kStages; ++stage)
                    if (distances[stage] <= 0 || (stage > 0 && distances[stage] >= distances[stage - 1]))
                        return false;
                return true;
            }(),
            "distances ahead are positive and decreasing");
        const ListNode<T>* const head = &m_Head;
        ListNode<T>* ahead[kStages];
        auto findAhead = [&](ListNode<T>* from) {
            for (int stage = 0; stage < kStages; ++stage)
            {
                ahead[stage] = from;
                for (int i = 0; i < distances[stage] && ahead[stage] != head; ++i)
                    ahead[stage] = ahead[stage]->m_Next;
            }
        };
        findAhead(m_Head.m_Next);
        for (ListNode<T>* node = m_Head.m_Next; node != head;)
        {
            ListNode<T>* next = node->m_Next;
            for (int stage = 0; stage < kStages; ++stage)
            {
                if (ahead[stage] == head)
                    continue;
                lookAhead(*ahead[stage]->m_Owner, stage);
                ahead[stage] = ahead[stage]->m_Next;
            }
            if (visit(*node->m_Owner))
                findAhead(next);
            node = next;
        }
    }

private:
    ListNode<T> m_Head;
};
