#include "Runtime/Core/LockFreeFreeList.h"

#include <new>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/LockFreeStack.h"

LockFreeFreeList::LockFreeFreeList(MemoryLabel label) : m_Free(CreateLockFreeStack()), m_Label(label)
{
}

LockFreeFreeList::~LockFreeFreeList()
{
    LockFreeNode* node = m_Free->PopAll();
    while (node != nullptr)
    {
        LockFreeNode* next = node->next.load(std::memory_order_relaxed);
        FreeNode(static_cast<LockFreeQueueNode*>(node));
        node = next;
    }
    DestroyLockFreeStack(m_Free);
}

LockFreeQueueNode* LockFreeFreeList::GetNode()
{
    if (LockFreeNode* node = m_Free->Pop())
    {
        LockFreeQueueNode* queueNode = static_cast<LockFreeQueueNode*>(node);
        queueNode->next.store(nullptr, std::memory_order_relaxed);
        return queueNode;
    }
    void* block = MallocWithLabel(sizeof(LockFreeQueueNode), 16, m_Label, 0, __FILE__, __LINE__);
    return block != nullptr ? new (block) LockFreeQueueNode() : nullptr;
}

void LockFreeFreeList::PutNode(LockFreeQueueNode* node)
{
    if (node != nullptr)
        m_Free->Push(node);
}

void LockFreeFreeList::FreeNode(LockFreeQueueNode* node)
{
    if (node == nullptr)
        return;
    node->~LockFreeQueueNode();
    FreeWithLabel(node, m_Label);
}
