#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "Runtime/Core/LinkedList.h"

namespace
{
struct Item
{
    explicit Item(int v) : value(v), node(this) {}
    int value;
    ListNode<Item> node;
};

struct Walk
{
    std::vector<int> visits;
    // (stage, element) for each look, and the element visited after it.
    std::vector<std::pair<int, int>> looks;
    std::vector<int> visitAfterLook;
};

// Walks the list looking 3, 2 and 1 places ahead; react runs on each visit and says whether it
// changed the list beyond the visited element.
template <class React>
Walk WalkLookingAhead(const List<Item>& list, React react)
{
    Walk walk;
    list.ForEachLookingAhead<3, 2, 1>(
        [&](Item& item, int stage) {
            walk.looks.emplace_back(stage, item.value);
            walk.visitAfterLook.push_back(int(walk.visits.size()));
        },
        [&](Item& item) {
            walk.visits.push_back(item.value);
            return react(item);
        });
    return walk;
}

void Fill(List<Item>& list, std::deque<Item>& items, int count)
{
    for (int i = 0; i < count; ++i)
        list.push_back(items.emplace_back(i).node);
}
} // namespace

TEST(LinkedListLookingAhead, VisitsInOrderAndLooksAtEachStageItsDistanceAhead)
{
    // Shorter lists than the far distance, one as long, and a longer one.
    for (int count : {0, 1, 2, 3, 4, 7})
    {
        SCOPED_TRACE(count);
        std::deque<Item> items;
        List<Item> list;
        Fill(list, items, count);
        const Walk walk = WalkLookingAhead(list, [](Item&) { return false; });
        std::vector<int> expectedVisits;
        std::vector<std::pair<int, int>> expectedLooks;
        for (int i = 0; i < count; ++i)
        {
            expectedVisits.push_back(i);
            for (int stage = 0; stage < 3; ++stage)
                if (i + 3 - stage < count)
                    expectedLooks.emplace_back(stage, i + 3 - stage);
        }
        EXPECT_EQ(walk.visits, expectedVisits);
        EXPECT_EQ(walk.looks, expectedLooks);
        // Each look is made just before the visit of the element its distance behind.
        for (size_t i = 0; i < walk.looks.size(); ++i)
            EXPECT_EQ(walk.visitAfterLook[i], walk.looks[i].second - (3 - walk.looks[i].first));
    }
}

TEST(LinkedListLookingAhead, VisitsAsAPlainWalkWhenAVisitChangesTheList)
{
    // The visited element leaves, goes back to the end or is destroyed; or it destroys an element
    // further on (within the look-ahead) and says so.
    enum Action { kLeave, kBackToTheEnd, kDestroy, kDestroyTwoOn };
    struct Case
    {
        const char* what;
        int acting;
        Action action;
        size_t visits;
    };
    const Case cases[] = {
        {"first leaves", 0, kLeave, 5},
        {"middle leaves", 2, kLeave, 5},
        {"last leaves", 4, kLeave, 5},
        {"first goes back to the end", 0, kBackToTheEnd, 6},
        {"middle goes back to the end", 2, kBackToTheEnd, 6},
        {"last goes back to the end", 4, kBackToTheEnd, 5},
        {"first destroyed", 0, kDestroy, 5},
        {"middle destroyed", 2, kDestroy, 5},
        {"last destroyed", 4, kDestroy, 5},
        {"first destroys the third", 0, kDestroyTwoOn, 4},
        {"middle destroys the last", 2, kDestroyTwoOn, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An element put back at the end comes again: each acts on its first visit only.
        auto walkWith = [&c](auto walkList) {
            std::vector<std::unique_ptr<Item>> items;
            List<Item> list;
            for (int i = 0; i < 5; ++i)
            {
                items.push_back(std::make_unique<Item>(i));
                list.push_back(items.back()->node);
            }
            std::vector<int> seen(5, 0);
            return walkList(list, [&](Item& item) {
                if (item.value != c.acting || seen[size_t(item.value)]++ != 0)
                    return false;
                if (c.action == kLeave)
                    item.node.RemoveFromList();
                else if (c.action == kBackToTheEnd)
                    list.push_back(item.node);
                else if (c.action == kDestroy)
                    items[size_t(item.value)].reset();
                else
                    items[size_t(item.value) + 2].reset();
                return c.action == kDestroyTwoOn;
            });
        };
        const std::vector<int> plain = walkWith([](List<Item>& list, auto react) {
            std::vector<int> visits;
            list.ForEach([&](Item& item) {
                visits.push_back(item.value);
                react(item);
            });
            return visits;
        });
        const std::vector<int> lookingAhead =
            walkWith([](List<Item>& list, auto react) { return WalkLookingAhead(list, react).visits; });
        EXPECT_EQ(lookingAhead, plain);
        EXPECT_EQ(plain.size(), c.visits);
    }
}
