#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Threads/LockFreeQueue.h"
#include "Runtime/Threads/LockFreeStack.h"

namespace
{
struct Item : LockFreeNode
{
    int value = 0;
};

// Queue nodes are exchanged with the queue, so the test owns whatever comes back out.
struct QueueNodes
{
    std::vector<LockFreeQueueNode*> all;
    LockFreeQueueNode* New()
    {
        all.push_back(CreateLockFreeQueueNode());
        return all.back();
    }
};

// Frees every node the queue handed out (all but one of those given to it) and the queue.
void DestroyQueueWithNodes(LockFreeQueue* queue, std::vector<LockFreeQueueNode*>& handedOut)
{
    for (LockFreeQueueNode* node : handedOut)
        DestroyLockFreeQueueNode(node);
    DestroyLockFreeQueue(queue);
}

LockFreeQueueNode* MakeQueueNode(QueueNodes& storage, uintptr_t a, uintptr_t b, uintptr_t c)
{
    LockFreeQueueNode* node = storage.New();
    node->payload[0] = a;
    node->payload[1] = b;
    node->payload[2] = c;
    return node;
}
} // namespace

TEST(AtomicTaggedWord, AttachAndTakeFollowTheTag)
{
    AtomicTaggedWord word;
    Item a, b, c;
    word.Store(&a, 6);
    b.next = &c;
    EXPECT_TRUE(word.AttachList(&b, &c, 6));
    EXPECT_EQ(word.LoadPointer(), &b);
    EXPECT_EQ(c.next.load(), &a);
    EXPECT_EQ(word.LoadTag(), 6u);
    EXPECT_FALSE(word.AttachList(&b, &c, 5));

    EXPECT_EQ(word.Take(&b, 5), nullptr);
    EXPECT_EQ(word.Take(&b, 6), &b);
    EXPECT_EQ(word.Load().pointer, nullptr);
    EXPECT_EQ(word.LoadTag(), 7u);

    TaggedPointer old = word.Exchange(40);
    EXPECT_EQ(old.tag, 7u);
    EXPECT_EQ(word.LoadTag(), 40u);
    word.Clear();
    EXPECT_EQ(word.LoadTag(), 0u);
}

TEST(LockFreeStack, PushesPopsAndPopsAll)
{
    LockFreeStack* stack = CreateLockFreeStack();
    ASSERT_NE(stack, nullptr);
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(stack->PopAll(), nullptr);
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(stack->Pop(), nullptr);

    Item items[4];
    stack->Push(&items[0]);
    items[1].next = &items[2];
    stack->PushList(&items[1], &items[2]);
    stack->Push(&items[3]);
    EXPECT_EQ(stack->Pop(), &items[3]);
    EXPECT_EQ(stack->Pop(), &items[1]);
    LockFreeNode* chain = stack->PopAll();
    EXPECT_EQ(chain, &items[2]);
    EXPECT_EQ(chain->next.load(), &items[0]);
    EXPECT_EQ(items[0].next.load(), nullptr);
    EXPECT_TRUE(stack->IsEmpty());
    DestroyLockFreeStack(stack);
}

TEST(LockFreeQueue, DequeuesInOrderWithTheirPayloads)
{
    LockFreeQueue* queue = CreateLockFreeQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->Dequeue(), nullptr);

    QueueNodes storage;
    std::vector<LockFreeQueueNode*> handedOut;
    queue->Enqueue(MakeQueueNode(storage, 1, 2, 3));
    EXPECT_FALSE(queue->IsEmpty());
    LockFreeQueueNode* node = queue->Dequeue();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->payload[0].load(), 1u);
    EXPECT_EQ(node->payload[1].load(), 2u);
    EXPECT_EQ(node->payload[2].load(), 3u);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->Dequeue(), nullptr);

    // The handed-out node may go straight back in; a list keeps its order.
    LockFreeQueueNode* first = MakeQueueNode(storage, 10, 0, 0);
    LockFreeQueueNode* second = MakeQueueNode(storage, 20, 0, 0);
    first->next = second;
    queue->EnqueueList(first, second);
    node->payload[0] = 30;
    queue->Enqueue(node);
    for (uintptr_t expected : {10u, 20u, 30u})
    {
        LockFreeQueueNode* out = queue->Dequeue();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->payload[0].load(), expected);
        handedOut.push_back(out);
    }
    EXPECT_TRUE(queue->IsEmpty());
    DestroyQueueWithNodes(queue, handedOut);
}

namespace
{
constexpr int kThreads = 8;
constexpr int kItemsPerProducer = 10000;
} // namespace

// Nodes circulate: a popper pushes some back for another round, so nodes are popped and pushed
// again under other threads' feet, which is what the tags guard against.
TEST(LockFreeStackConcurrency, EightPushersEightPoppersSeeEveryNodeOnce)
{
    LockFreeStack* stack = CreateLockFreeStack();
    std::vector<Item> items(kThreads * kItemsPerProducer);
    for (size_t i = 0; i < items.size(); ++i)
        items[i].value = int(i);
    std::vector<std::atomic<int>> seen(items.size());
    std::atomic<int> taken{0};
    const int total = int(items.size());

    std::vector<std::thread> threads;
    for (int p = 0; p < kThreads; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < kItemsPerProducer; ++i)
                stack->Push(&items[p * kItemsPerProducer + i]);
        });
    for (int c = 0; c < kThreads; ++c)
        threads.emplace_back([&, c] {
            int round = 0;
            while (taken.load() < total)
            {
                Item* item = static_cast<Item*>(c % 2 && ++round % 7 == 0 ? nullptr : stack->Pop());
                if (item == nullptr)
                {
                    if (c % 2 && round % 7 == 0)
                    {
                        // Take a whole chain and count it.
                        for (LockFreeNode* n = stack->PopAll(); n != nullptr;)
                        {
                            LockFreeNode* next = n->next.load();
                            seen[static_cast<Item*>(n)->value].fetch_add(1);
                            taken.fetch_add(1);
                            n = next;
                        }
                    }
                    std::this_thread::yield();
                    continue;
                }
                seen[item->value].fetch_add(1);
                taken.fetch_add(1);
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i].load(), 1) << "node " << i;
    EXPECT_TRUE(stack->IsEmpty());
    DestroyLockFreeStack(stack);
}

TEST(LockFreeStackConcurrency, NodesPushedBackWhilePoppingStayIntact)
{
    LockFreeStack* stack = CreateLockFreeStack();
    std::vector<Item> items(64);
    for (Item& item : items)
        stack->Push(&item);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads * 2; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
                if (LockFreeNode* node = stack->Pop())
                    stack->Push(node);
        });
    for (std::thread& t : threads)
        t.join();
    int count = 0;
    for (LockFreeNode* n = stack->PopAll(); n != nullptr; n = n->next.load())
        ++count;
    EXPECT_EQ(count, 64);
    DestroyLockFreeStack(stack);
}

TEST(LockFreeQueueConcurrency, EightProducersEightConsumersSeeEveryItemOnceInProducerOrder)
{
    LockFreeQueue* queue = CreateLockFreeQueue();
    const int total = kThreads * kItemsPerProducer;
    // Handed-out nodes stay alive until every thread is done: a late dequeuer may still look at one.
    std::vector<LockFreeQueueNode*> nodes(total);
    for (LockFreeQueueNode*& node : nodes)
        node = CreateLockFreeQueueNode();
    std::vector<std::vector<LockFreeQueueNode*>> handedOut(kThreads);
    std::vector<std::atomic<int>> seen(total);
    std::atomic<int> taken{0};

    std::vector<std::thread> threads;
    for (int p = 0; p < kThreads; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < kItemsPerProducer; ++i)
            {
                LockFreeQueueNode* node = nodes[p * kItemsPerProducer + i];
                node->payload[0] = uintptr_t(p);
                node->payload[1] = uintptr_t(i);
                node->payload[2] = uintptr_t(p * kItemsPerProducer + i);
                queue->Enqueue(node);
            }
        });
    std::vector<std::vector<int>> lastSeen(kThreads, std::vector<int>(kThreads, -1));
    std::atomic<int> orderErrors{0};
    for (int c = 0; c < kThreads; ++c)
        threads.emplace_back([&, c] {
            while (taken.load() < total)
            {
                LockFreeQueueNode* node = queue->Dequeue();
                if (node == nullptr)
                {
                    std::this_thread::yield();
                    continue;
                }
                const int producer = int(node->payload[0].load());
                const int sequence = int(node->payload[1].load());
                seen[node->payload[2].load()].fetch_add(1);
                // One consumer sees each producer's items in the order they were enqueued.
                if (sequence <= lastSeen[c][producer])
                    orderErrors.fetch_add(1);
                lastSeen[c][producer] = sequence;
                handedOut[c].push_back(node);
                taken.fetch_add(1);
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(seen[i].load(), 1) << "item " << i;
    EXPECT_EQ(orderErrors.load(), 0);
    EXPECT_TRUE(queue->IsEmpty());
    std::vector<LockFreeQueueNode*> all;
    for (auto& list : handedOut)
        all.insert(all.end(), list.begin(), list.end());
    DestroyQueueWithNodes(queue, all);
}

// Dequeued nodes go straight back in, as the job queues do with their holders.
TEST(LockFreeQueueConcurrency, RecycledNodesKeepEveryItemOnce)
{
    LockFreeQueue* queue = CreateLockFreeQueue();
    const size_t count = 256;
    for (size_t i = 0; i < count; ++i)
    {
        LockFreeQueueNode* node = CreateLockFreeQueueNode();
        node->payload[0] = i;
        queue->Enqueue(node);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads * 2; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
                if (LockFreeQueueNode* node = queue->Dequeue())
                    queue->Enqueue(node);
        });
    for (std::thread& t : threads)
        t.join();
    std::vector<int> seen(count, 0);
    std::vector<LockFreeQueueNode*> handedOut;
    while (LockFreeQueueNode* node = queue->Dequeue())
    {
        ++seen[node->payload[0].load()];
        handedOut.push_back(node);
    }
    EXPECT_EQ(handedOut.size(), count);
    for (int s : seen)
        EXPECT_EQ(s, 1);
    DestroyQueueWithNodes(queue, handedOut);
}
