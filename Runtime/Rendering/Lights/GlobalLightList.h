#pragma once

class Light;

// An intrusive link of a circular doubly linked list; both null while unlinked.
struct ListElement
{
    ListElement* m_Prev = nullptr;
    ListElement* m_Next = nullptr;

    bool IsInList() const { return m_Prev != nullptr; }
};

// The enabled lights on active game objects, in the order they were added; every camera gathers
// its lights from here. Main thread only.
class GlobalLightList
{
public:
    GlobalLightList();
    ~GlobalLightList();
    GlobalLightList(const GlobalLightList&) = delete;
    GlobalLightList& operator=(const GlobalLightList&) = delete;

    // A light linked elsewhere is unlinked first.
    void Add(Light& light);
    static void Remove(Light& light);
    int Count() const;
    bool IsEmpty() const { return m_Head.m_Next == &m_Head; }

    class Iterator
    {
    public:
        explicit Iterator(const ListElement* at) : m_At(at) {}
        Light& operator*() const;
        Iterator& operator++()
        {
            m_At = m_At->m_Next;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_At != other.m_At; }

    private:
        const ListElement* m_At;
    };
    Iterator begin() const { return Iterator(m_Head.m_Next); }
    Iterator end() const { return Iterator(&m_Head); }

private:
    ListElement m_Head;
};

// Null before the render settings class initialises and after its clean-up.
GlobalLightList* GetGlobalLightListPtr();
void CreateGlobalLightList();
void DestroyGlobalLightList();
