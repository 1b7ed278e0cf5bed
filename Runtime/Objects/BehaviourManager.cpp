#include "Runtime/Objects/BehaviourManager.h"

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/HeldManagedFrame.h"

void BehaviourListNode::RemoveFromList()
{
    if (!IsInList())
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

BehaviourList::~BehaviourList()
{
    while (!empty())
        head.next->RemoveFromList();
}

void BehaviourList::push_back(BehaviourListNode& node)
{
    node.RemoveFromList();
    node.prev = head.prev;
    node.next = &head;
    head.prev->next = &node;
    head.prev = &node;
}

void BehaviourList::MoveFrontOf(BehaviourList& other)
{
    BehaviourListNode* node = other.head.next;
    BehaviourListNode* following = node->next;
    other.head.next = following;
    following->prev = &other.head;
    node->prev = head.prev;
    node->next = &head;
    head.prev->next = node;
    head.prev = node;
}

void BehaviourList::splice_back(BehaviourList& other)
{
    if (other.empty())
        return;
    BehaviourListNode* first = other.head.next;
    BehaviourListNode* last = other.head.prev;
    other.head.prev = other.head.next = &other.head;

    first->prev = head.prev;
    head.prev->next = first;
    last->next = &head;
    head.prev = last;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    // The nodes belong to their behaviours: they are only cut loose from the heads.
    for (auto& entry : m_Queues)
    {
        delete entry.second.live;
        delete entry.second.pending;
    }
    m_Queues.clear();
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int queueIndex)
{
    auto found = m_Queues.find(queueIndex);
    if (found == m_Queues.end())
        found = m_Queues.emplace(queueIndex, Queue{new BehaviourList, new BehaviourList}).first;
    node.RemoveFromList();
    found->second.pending->push_back(node);
}

void BaseBehaviourManager::RunPass(BehaviourStep step)
{
    HeldManagedFrame frame;
    for (auto& entry : m_Queues)
        entry.second.live->splice_back(*entry.second.pending);

    // Each behaviour goes back to the live list before it is called, so the called code may
    // unlink any node, itself included, or register new ones (those wait in a pending list).
    // Queues created during the pass are visited but have nothing live yet.
    for (auto& entry : m_Queues)
    {
        BehaviourList& live = *entry.second.live;
        BehaviourList visiting;
        visiting.splice_back(live);
        while (!visiting.empty())
        {
            BehaviourListNode& node = *visiting.head.next;
            // The next behaviour's first line (its header and the fields calls read) is asked for
            // now, so that it arrives while this behaviour runs; a list walk would wait for it.
            __builtin_prefetch(node.next->behaviour);
            live.MoveFrontOf(visiting);
            (node.behaviour->*step)();
        }
    }
}

void BehaviourManager::Update()
{
    RunPass(&Behaviour::Update);
}

void FixedBehaviourManager::Update()
{
    RunPass(&Behaviour::FixedUpdate);
}

void LateBehaviourManager::Update()
{
    RunPass(&Behaviour::LateUpdate);
}

void UpdateManager::Update()
{
    RunPass(&Behaviour::Update);
}

namespace
{
BaseBehaviourManager* gBehaviourManager = nullptr;
BaseBehaviourManager* gFixedBehaviourManager = nullptr;
BaseBehaviourManager* gLateBehaviourManager = nullptr;
BaseBehaviourManager* gUpdateManager = nullptr;
} // namespace

void CreateBehaviourManagers()
{
    // A repeated class initialisation keeps the managers and what is registered with them.
    if (gBehaviourManager != nullptr)
        return;
    gBehaviourManager = new BehaviourManager;
    gFixedBehaviourManager = new FixedBehaviourManager;
    gLateBehaviourManager = new LateBehaviourManager;
    gUpdateManager = new UpdateManager;
}

void DestroyBehaviourManagers()
{
    for (BaseBehaviourManager** manager :
         {&gBehaviourManager, &gFixedBehaviourManager, &gLateBehaviourManager, &gUpdateManager})
    {
        delete *manager;
        *manager = nullptr;
    }
}

BaseBehaviourManager* GetBehaviourManager()
{
    return gBehaviourManager;
}

BaseBehaviourManager* GetFixedBehaviourManager()
{
    return gFixedBehaviourManager;
}

BaseBehaviourManager* GetLateBehaviourManager()
{
    return gLateBehaviourManager;
}

BaseBehaviourManager* GetUpdateManager()
{
    return gUpdateManager;
}
