#pragma once
#include <cstddef>
#include <cstdint>
#include <map>

class Behaviour;

// A behaviour's membership in one manager's list: either unlinked (both links null) or linked
// into exactly one list. The node belongs to its behaviour.
struct BehaviourListNode
{
    BehaviourListNode* prev = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* behaviour = nullptr;

    explicit BehaviourListNode(Behaviour* owner = nullptr) : behaviour(owner) {}
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;
    ~BehaviourListNode() { RemoveFromList(); }

    bool IsInList() const { return prev != nullptr; }
    void RemoveFromList();
};

// Circular doubly linked list whose head carries no behaviour; an empty list's head links to
// itself.
struct BehaviourList
{
    BehaviourListNode head;

    BehaviourList() { head.prev = head.next = &head; }
    BehaviourList(const BehaviourList&) = delete;
    BehaviourList& operator=(const BehaviourList&) = delete;
    ~BehaviourList();

    bool empty() const { return head.next == &head; }
    void push_back(BehaviourListNode& node);
    // Moves the first node of other, which must not be empty, to the end of this list.
    void MoveFrontOf(BehaviourList& other);
    // Moves every node of other, in order, to the end of this list.
    void splice_back(BehaviourList& other);
};

// The per-frame passes over registered behaviours, one queue per execution-order index.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;
    virtual ~BaseBehaviourManager();

    void AddBehaviour(BehaviourListNode& node, int queueIndex);
    virtual void Update() = 0;

    size_t GetQueueCount() const { return m_Queues.size(); }

protected:
    typedef void (Behaviour::*BehaviourStep)();
    void RunPass(BehaviourStep step);

private:
    struct Queue
    {
        BehaviourList* live;
        BehaviourList* pending;
    };
    std::map<int, Queue> m_Queues;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// No class registers here; its pass visits whatever a caller adds.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Initialisation and clean-up callbacks of the Behaviour class.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();

BaseBehaviourManager* GetBehaviourManager();
BaseBehaviourManager* GetFixedBehaviourManager();
BaseBehaviourManager* GetLateBehaviourManager();
BaseBehaviourManager* GetUpdateManager();
