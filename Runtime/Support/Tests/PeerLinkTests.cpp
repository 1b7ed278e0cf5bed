#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Support/PeerLinkList.h"

namespace
{
// Stand-in owners: the tests only compare owner pointers.
Object* Owner(uintptr_t n)
{
    return reinterpret_cast<Object*>(n * 16);
}

// Both sides agree on every link.
void ExpectConsistent(const std::vector<std::unique_ptr<PeerLinkList>>& lists,
                      const std::vector<std::unique_ptr<PeerLink>>& links)
{
    for (const auto& list : lists)
    {
        for (size_t i = 0; i < list->size(); ++i)
        {
            const PeerLinkList::Entry& entry = (*list)[i];
            if (entry.backIndex == -1)
            {
                ASSERT_EQ(entry.peer.link->GetList(), list.get());
                ASSERT_EQ(entry.peer.link->GetIndex(), int32_t(i));
            }
            else
            {
                const PeerLinkList& other = *entry.peer.list;
                ASSERT_LT(size_t(entry.backIndex), other.size());
                ASSERT_EQ(other[entry.backIndex].peer.list, list.get());
                ASSERT_EQ(other[entry.backIndex].backIndex, int32_t(i));
            }
        }
    }
    for (const auto& link : links)
    {
        if (!link->IsLinked())
        {
            ASSERT_EQ(link->GetIndex(), -1);
            continue;
        }
        ASSERT_GE(link->GetIndex(), 0);
        ASSERT_LT(size_t(link->GetIndex()), link->GetList()->size());
        const PeerLinkList::Entry& entry = (*link->GetList())[link->GetIndex()];
        ASSERT_EQ(entry.backIndex, -1);
        ASSERT_EQ(entry.peer.link, link.get());
    }
}

std::vector<Object*> OwnersInDeliveryOrder(PeerLinkList& list)
{
    std::vector<Object*> owners;
    list.ForEachPeerOwner([&](Object* owner) { owners.push_back(owner); });
    return owners;
}
} // namespace

TEST(PeerLink, AddingALinkedLinkMovesIt)
{
    PeerLinkList a(Owner(1)), b(Owner(2));
    PeerLink first(Owner(3)), second(Owner(4)), third(Owner(5));
    a.AddLink(first);
    a.AddLink(second);
    a.AddLink(third);

    b.AddLink(first);
    EXPECT_EQ(first.GetList(), &b);
    EXPECT_EQ(first.GetIndex(), 0);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].peer.link, &third); // the last entry moved into the hole
    EXPECT_EQ(third.GetIndex(), 0);
    EXPECT_EQ(second.GetIndex(), 1);

    b.AddLink(first); // again into the same list: still one entry
    EXPECT_EQ(b.size(), 1u);
    EXPECT_EQ(first.GetIndex(), 0);
}

TEST(PeerLink, UnlinkAndRemoval)
{
    PeerLink link(Owner(1));
    link.Unlink();
    EXPECT_FALSE(link.IsLinked());
    EXPECT_EQ(link.GetIndex(), -1);

    PeerLinkList list(Owner(2));
    list.AddLink(link);
    list.RemoveAt(0); // the only entry: nothing moves
    EXPECT_EQ(list.size(), 0u);
    link.Unlink(); // the list already forgot it; the link still points there
    EXPECT_EQ(list.size(), 0u);

    list.AddLink(link);
    list.RemoveAt(5); // out of range: nothing
    list.RemoveAt(-1);
    EXPECT_EQ(list.size(), 1u);
    link.Unlink();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(link.GetList(), nullptr);
    EXPECT_EQ(link.GetIndex(), -1);
}

TEST(PeerLink, ListsLinkedTwiceClearFromEitherSide)
{
    PeerLinkList x(Owner(1)), y(Owner(2)), z(Owner(3));
    PeerLinkList::LinkLists(x, z);
    PeerLinkList::LinkLists(x, y);
    PeerLinkList::LinkLists(z, y);
    PeerLinkList::LinkLists(x, y);
    ASSERT_EQ(x.size(), 3u);
    ASSERT_EQ(y.size(), 3u);

    x.Clear();
    EXPECT_EQ(x.size(), 0u);
    ASSERT_EQ(y.size(), 1u);
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(y[0].peer.list, &z);
    EXPECT_EQ(z[y[0].backIndex].peer.list, &y);

    PeerLinkList::LinkLists(y, y); // refused
    EXPECT_EQ(y.size(), 1u);
}

TEST(PeerLink, DestroyedSidesLeaveNothingBehind)
{
    PeerLinkList list(Owner(1));
    {
        PeerLink link(Owner(2));
        list.AddLink(link);
        PeerLinkList other(Owner(3));
        PeerLinkList::LinkLists(list, other);
    }
    EXPECT_EQ(list.size(), 0u);

    PeerLink survivor(Owner(4));
    {
        PeerLinkList gone(Owner(5));
        gone.AddLink(survivor);
    }
    EXPECT_FALSE(survivor.IsLinked());
}

TEST(PeerLink, DeliveryWalksBackwardsAndSurvivesRemovals)
{
    PeerLinkList list(Owner(100));
    std::vector<std::unique_ptr<PeerLink>> links;
    for (uintptr_t i = 0; i < 5; ++i)
    {
        links.push_back(std::make_unique<PeerLink>(Owner(i + 1)));
        list.AddLink(*links.back());
    }
    EXPECT_EQ(OwnersInDeliveryOrder(list),
              (std::vector<Object*>{Owner(5), Owner(4), Owner(3), Owner(2), Owner(1)}));

    // The receiver at index 3 unlinks itself: entry 4 moves into its place, already visited.
    std::vector<Object*> seen;
    list.ForEachPeerOwner(
        [&](Object* owner)
        {
            seen.push_back(owner);
            if (owner == Owner(4)) links[3]->Unlink();
        });
    EXPECT_EQ(seen, (std::vector<Object*>{Owner(5), Owner(4), Owner(3), Owner(2), Owner(1)}));
    EXPECT_EQ(list.size(), 4u);

    // A receiver that unlinks everyone ends the walk.
    seen.clear();
    list.ForEachPeerOwner(
        [&](Object* owner)
        {
            seen.push_back(owner);
            for (auto& link : links)
                link->Unlink();
        });
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(list.size(), 0u);
}

TEST(PeerLink, RandomLinkAndUnlinkSequencesKeepBothSidesConsistent)
{
    std::mt19937 random(1234);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::unique_ptr<PeerLinkList>> lists;
        std::vector<std::unique_ptr<PeerLink>> links;
        for (uintptr_t i = 0; i < 6; ++i)
            lists.push_back(std::make_unique<PeerLinkList>(Owner(i + 1)));
        for (uintptr_t i = 0; i < 10; ++i)
            links.push_back(std::make_unique<PeerLink>(Owner(i + 100)));
        // The model: how often each pair of sides is linked.
        std::map<std::pair<const void*, const void*>, int> model;
        auto key = [](const void* a, const void* b)
        { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };

        for (int step = 0; step < 400; ++step)
        {
            PeerLinkList& list = *lists[random() % lists.size()];
            PeerLink& link = *links[random() % links.size()];
            switch (random() % 6)
            {
            case 0:
                if (link.IsLinked()) --model[key(link.GetList(), &link)];
                list.AddLink(link);
                ++model[key(&list, &link)];
                break;
            case 1:
            {
                PeerLinkList& other = *lists[random() % lists.size()];
                if (&other != &list)
                {
                    PeerLinkList::LinkLists(list, other);
                    ++model[key(&list, &other)];
                }
                break;
            }
            case 2:
                if (link.IsLinked()) --model[key(link.GetList(), &link)];
                link.Unlink();
                break;
            case 3:
                if (list.size() > 0)
                {
                    const int index = int(random() % list.size());
                    const PeerLinkList::Entry entry = list[index];
                    if (entry.backIndex == -1)
                    {
                        // Removing a link's entry from the list side: the link must be told too.
                        --model[key(&list, entry.peer.link)];
                        entry.peer.link->Unlink();
                    }
                    else
                    {
                        --model[key(&list, entry.peer.list)];
                        entry.peer.list->RemoveAt(entry.backIndex);
                        list.RemoveAt(index);
                    }
                }
                break;
            case 4:
                if (random() % 8 == 0)
                {
                    for (size_t i = 0; i < list.size(); ++i)
                    {
                        const PeerLinkList::Entry& entry = list[i];
                        --model[key(&list, entry.backIndex == -1 ? static_cast<const void*>(entry.peer.link)
                                                                 : entry.peer.list)];
                    }
                    list.Clear();
                }
                break;
            default:
            {
                size_t visited = 0;
                list.ForEachPeerOwner([&](Object*) { ++visited; });
                EXPECT_EQ(visited, list.size());
                break;
            }
            }
            ExpectConsistent(lists, links);
            if (HasFatalFailure()) return;
        }

        // Count what the structures hold against the model.
        std::map<std::pair<const void*, const void*>, int> held;
        for (const auto& list : lists)
        {
            for (size_t i = 0; i < list->size(); ++i)
            {
                const PeerLinkList::Entry& entry = (*list)[i];
                if (entry.backIndex == -1)
                    ++held[key(list.get(), entry.peer.link)];
                else if (list.get() < entry.peer.list)
                    ++held[key(list.get(), entry.peer.list)];
            }
        }
        for (const auto& [pair, count] : model)
            EXPECT_EQ(held[pair], count);
    }
}

namespace
{
// A motion (not a component) and an animator, each registered so its class handles messages.
class TestMotion : public Object
{
public:
    explicit TestMotion(MemoryLabel label) : Object(label) {}
    int GetClassID() const override { return 74; }
    PeerLinkList users{this};
};

class LinkTestAnimator : public Component
{
public:
    explicit LinkTestAnimator(MemoryLabel label) : Component(label) {}
    int GetClassID() const override { return 95; }
    PeerLink motionLink{this};
};

struct Received
{
    Object* receiver;
    int messageID;
};
std::vector<Received> gReceived;
// When set, its owner unlinks it on receiving a message.
PeerLink* gUnlinkOnReceive = nullptr;

void RecordMessage(Object* receiver, int messageID, MessageData& data)
{
    EXPECT_EQ(data.type, 0);
    gReceived.push_back({receiver, messageID});
    if (gUnlinkOnReceive != nullptr && gUnlinkOnReceive->GetOwner() == receiver) gUnlinkOnReceive->Unlink();
}

class PeerLinkMessages : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (Object::FindClassRecord(95) == nullptr)
        {
            RegisterGeneratedClassList();
            RegisterAllClasses();
        }
        CreateMessageRegistry();
        RegisterMessageHandler(95, kDidModifyMotion, &RecordMessage, 0);
        BuildMessageHandlerTable();
    }
    void SetUp() override
    {
        gReceived.clear();
        gUnlinkOnReceive = nullptr;
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            Object::DeleteObjectNow(object);
    }
    template <class T> T* Make()
    {
        T* object = NewObjectWithLabel<T>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(object);
        m_Objects.insert(m_Objects.begin(), object); // deleted before what was made earlier
        return object;
    }

    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(PeerLinkMessages, OwnersWhoseClassHandlesTheMessageReceiveIt)
{
    TestMotion* motion = Make<TestMotion>();
    LinkTestAnimator* first = Make<LinkTestAnimator>();
    LinkTestAnimator* second = Make<LinkTestAnimator>();
    TestMotion* other = Make<TestMotion>();
    motion->users.AddLink(first->motionLink);
    motion->users.AddLink(second->motionLink);
    PeerLinkList::LinkLists(motion->users, other->users); // the motion class has no handler

    motion->users.SendMessageToPeers(kDidModifyMotion);
    ASSERT_EQ(gReceived.size(), 2u);
    EXPECT_EQ(gReceived[0].receiver, second);
    EXPECT_EQ(gReceived[1].receiver, first);
    EXPECT_EQ(gReceived[0].messageID, kDidModifyMotion.messageID);

    gReceived.clear();
    motion->users.SendMessageToPeers(kDidDeleteMotion); // nobody handles it
    EXPECT_TRUE(gReceived.empty());
}

TEST_F(PeerLinkMessages, AReceiverUnlinkingItselfSkipsNobody)
{
    TestMotion* motion = Make<TestMotion>();
    std::vector<LinkTestAnimator*> animators;
    for (int i = 0; i < 4; ++i)
    {
        animators.push_back(Make<LinkTestAnimator>());
        motion->users.AddLink(animators.back()->motionLink);
    }
    gUnlinkOnReceive = &animators[2]->motionLink;
    motion->users.SendMessageToPeers(kDidModifyMotion);
    std::vector<Object*> receivers;
    for (const Received& r : gReceived)
        receivers.push_back(r.receiver);
    EXPECT_EQ(receivers, (std::vector<Object*>{animators[3], animators[2], animators[1], animators[0]}));
    EXPECT_EQ(motion->users.size(), 3u);
}
