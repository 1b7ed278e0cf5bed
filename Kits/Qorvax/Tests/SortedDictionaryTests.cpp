// SortedDictionary: key order by default and under a comparer, lookups through the comparer, the
// two-key nesting the game's tables use, errors, enumeration and the collector.
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/Qorvax/SortedDictionary.h"

#include "Kits/Qorvax/Tests/RaisedClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace qorvax;

using qorvax_tests::RaisedClassName;

class ReversingComparer : public Object, public IComparer<int32_t>
{
public:
    int32_t calls;
    int32_t Compare(int32_t x, int32_t y) override
    {
        ++calls;
        return x > y ? -1 : (x < y ? 1 : 0);
    }
    QORVAX_CLASS(ReversingComparer, Object, "Tests.dll", "Shapes", "ReversingComparer")
    {
        c.Implements(type<IComparer<int32_t>>);
        c.VirtualMethod("Compare", &ReversingComparer::Compare);
    }
};

template <class V> std::vector<int32_t> KeysOf(SortedDictionary<int32_t, V>* table)
{
    std::vector<int32_t> keys;
    table->ForEach([&](int32_t key, V&) { keys.push_back(key); });
    return keys;
}

TEST(QorvaxSortedDictionary, KeysComeInAscendingOrderByDefault)
{
    auto* table = New<SortedDictionary<int32_t, String*>>();
    for (int32_t key : {5, -2, 9, 0, 3})
        table->Add(key, StringNew(std::to_string(key)));
    EXPECT_EQ(KeysOf(table), (std::vector<int32_t>{-2, 0, 3, 5, 9}));
    EXPECT_EQ(StringToUTF8(table->get_Item(3)), "3");
    table->set_Item(3, StringNew("three"));
    EXPECT_EQ(table->get_Count(), 5);
    EXPECT_EQ(StringToUTF8(table->get_Item(3)), "three");
    EXPECT_TRUE(table->Remove(0));
    EXPECT_FALSE(table->Remove(0));
    EXPECT_EQ(KeysOf(table), (std::vector<int32_t>{-2, 3, 5, 9}));
}

TEST(QorvaxSortedDictionary, AReversingComparerOrdersAndFindsTheKeys)
{
    auto* comparer = New<ReversingComparer>();
    auto* table = New<SortedDictionary<int32_t, int32_t>>();
    table->ctorWithComparer(comparer);
    for (int32_t key : {1, 4, 2, 8, 5, 7})
        table->Add(key, key * 10);
    EXPECT_EQ(KeysOf(table), (std::vector<int32_t>{8, 7, 5, 4, 2, 1}));
    int32_t value = 0;
    EXPECT_TRUE(table->TryGetValue(5, value));
    EXPECT_EQ(value, 50);
    EXPECT_FALSE(table->TryGetValue(3, value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(table->ContainsKey(8));
    EXPECT_GT(comparer->calls, 0);
    // The enumerator walks the same order, as key-value pairs.
    IDictionaryEnumerator* walk = table->GetDictionaryEnumerator();
    std::vector<int32_t> walked;
    while (walk->MoveNext())
        walked.push_back(UnboxValue<int32_t>(walk->get_Key()));
    EXPECT_EQ(walked, (std::vector<int32_t>{8, 7, 5, 4, 2, 1}));
}

TEST(QorvaxSortedDictionary, TwoKeyTablesNest)
{
    using Inner = SortedDictionary<int32_t, String*>;
    auto* table = New<SortedDictionary<int32_t, Inner*>>();
    const std::pair<int32_t, int32_t> keys[] = {{2, 1}, {1, 3}, {2, 0}, {1, 1}};
    for (const auto& [first, second] : keys)
    {
        Inner* inner = nullptr;
        if (!table->TryGetValue(first, inner))
        {
            inner = New<Inner>();
            table->Add(first, inner);
        }
        inner->Add(second, StringNew(std::to_string(first) + "/" + std::to_string(second)));
    }
    std::vector<std::string> order;
    table->ForEach([&](int32_t, Inner*& inner) {
        inner->ForEach([&](int32_t, String*& text) { order.push_back(StringToUTF8(text)); });
    });
    EXPECT_EQ(order, (std::vector<std::string>{"1/1", "1/3", "2/0", "2/1"}));
}

TEST(QorvaxSortedDictionary, MisuseRaisesTheLibrarysErrors)
{
    auto* numbers = New<SortedDictionary<int32_t, int32_t>>();
    numbers->Add(1, 1);
    EXPECT_EQ(RaisedClassName([&] { numbers->Add(1, 2); }), "ArgumentException");
    EXPECT_EQ(RaisedClassName([&] { numbers->get_Item(7); }), "KeyNotFoundException");
    auto* texts = New<SortedDictionary<String*, int32_t>>();
    EXPECT_EQ(RaisedClassName([&] { texts->Add(nullptr, 1); }), "ArgumentNullException");
    texts->Add(StringNew("b"), 2);
    texts->Add(StringNew("a"), 1);
    EXPECT_EQ(texts->get_Item(StringNew("a")), 1);
    IDictionaryEnumerator* walk = texts->GetDictionaryEnumerator();
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(StringToUTF8(static_cast<String*>(walk->get_Key())), "a");
    texts->Add(StringNew("c"), 3);
    EXPECT_EQ(RaisedClassName([&] { walk->MoveNext(); }), "InvalidOperationException");
}

TEST(QorvaxSortedDictionary, ValuesHeldOnlyByTheTableSurviveACollection)
{
    GCHandle handle = GCHandleNew(New<SortedDictionary<int32_t, String*>>());
    auto* table = static_cast<SortedDictionary<int32_t, String*>*>(GCHandleGetTarget(handle));
    for (int32_t key = 0; key < 100; ++key)
        table->Add(key, StringNew("value " + std::to_string(key)));
    GCHandle weak = GCHandleNewWeak(table->get_Item(42));
    GCCollect();
    EXPECT_NE(GCHandleGetTarget(weak), nullptr);
    EXPECT_EQ(StringToUTF8(table->get_Item(42)), "value 42");
    GCHandleFree(weak);
    GCHandleFree(handle);
}
} // namespace
