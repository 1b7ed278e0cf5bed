// The UI library's small foundations: property setters, recycle pools and the indexed unique list.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Managed/TovraEngine.UI/Core/IndexedUniqueList.h"
#include "Managed/TovraEngine.UI/Core/PropertySetHelper.h"
#include "Managed/TovraEngine.UI/Core/RecyclePool.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"
#include "Managed/TovraEngine/UIVertex.h"

namespace
{
namespace te = TovraEngine;
namespace ui = TovraEngine::UI;
using ui_tests::UITestWorld;

class Pooled : public qorvax::Object
{
public:
    int32_t uses;
    QORVAX_CLASS(Pooled, qorvax::Object, "UITests.dll", "UITests", "Pooled")
    {
        c.Field("uses", &Pooled::uses);
    }
};

class Item : public qorvax::Object
{
public:
    int32_t value;
    QORVAX_CLASS(Item, qorvax::Object, "UITests.dll", "UITests", "Item")
    {
        c.Field("value", &Item::value);
    }
};
const ui_tests::UITestClass kPooled{&qorvax::ClassOf<Pooled>};
const ui_tests::UITestClass kItem{&qorvax::ClassOf<Item>};

std::string RaisedClass(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetFullName();
    }
    return {};
}

using PropertySetters = UITestWorld;

TEST_F(PropertySetters, StoreOnlyRealChanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct ColorCase
    {
        te::Color stored, next;
        bool changed;
    };
    const ColorCase colors[] = {
        {{1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}, false},
        {{1, 0.5f, 0, 1}, {1, 0.5f, 0, 0.5f}, true},
        {{1, 0.5f, 0, 1}, {0, 0.5f, 0, 1}, true},
    };
    for (const ColorCase& c : colors)
    {
        te::Color field = c.stored;
        EXPECT_EQ(ui::PropertySetHelper::SetColor(field, c.next), c.changed);
        EXPECT_TRUE(te::Color::op_Equality(field, c.changed ? c.next : c.stored));
    }

    struct FloatCase
    {
        float stored, next;
        bool changed;
    };
    const FloatCase floats[] = {{nan, nan, false}, {1.0f, 1.0f, false}, {1.0f, nan, true}, {nan, 2.0f, true}, {0.0f, 1.0f, true}};
    for (const FloatCase& c : floats)
    {
        float field = c.stored;
        EXPECT_EQ(ui::PropertySetHelper::SetStruct(field, c.next), c.changed) << c.stored << " -> " << c.next;
    }
    int32_t number = 3;
    EXPECT_FALSE(ui::PropertySetHelper::SetStruct(number, 3));
    EXPECT_TRUE(ui::PropertySetHelper::SetStruct(number, 4));
    EXPECT_EQ(number, 4);

    auto* alive = qorvax::New<te::Object>();
    alive->instanceID = 11;
    alive->cachedPtr.value = 0x1100;
    auto* sameObject = qorvax::New<te::Object>();
    sameObject->instanceID = 11;
    sameObject->cachedPtr.value = 0x1100;
    auto* destroyed = qorvax::New<te::Object>();
    destroyed->instanceID = 12;
    struct ClassCase
    {
        te::Object* stored;
        te::Object* next;
        bool changed;
    };
    const ClassCase references[] = {
        {nullptr, nullptr, false},
        {nullptr, alive, true},
        {alive, sameObject, false},
        {alive, nullptr, true},
        {destroyed, nullptr, false},
        {destroyed, alive, true},
    };
    for (const ClassCase& c : references)
    {
        te::Object* field = c.stored;
        EXPECT_EQ(ui::PropertySetHelper::SetClass(field, c.next), c.changed);
        EXPECT_EQ(field, c.changed ? c.next : c.stored);
    }
}

using RecyclePools = UITestWorld;

TEST_F(RecyclePools, CountsOrderAndDoubleRelease)
{
    auto* pool = qorvax::New<ui::RecyclePool<Pooled*>>(nullptr, nullptr);
    EXPECT_EQ(pool->get_countAll() + pool->get_countActive() + pool->get_countInactive(), 0);
    Pooled* first = pool->Get();
    Pooled* second = pool->Get();
    pool->Release(first);
    EXPECT_EQ(pool->get_countAll(), 2);
    EXPECT_EQ(pool->get_countInactive(), 1);
    EXPECT_EQ(pool->get_countActive(), 1);
    pool->Release(second);
    EXPECT_EQ(pool->Get(), second) << "last released, first out";
    pool->Release(second);
    TakeLog();
    pool->Release(second);
    const std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("0 ", 0), 0u) << log[0];
    EXPECT_EQ(pool->get_countInactive(), 2) << "the second release of the top is not pushed";
    EXPECT_EQ(pool->Get(), second);
    EXPECT_EQ(pool->Get(), first);
}

TEST_F(RecyclePools, PooledListsComeBackEmptyWithTheirCapacity)
{
    qorvax::List<int32_t>* list = ui::ListRecyclePool<int32_t>::Get();
    for (int32_t i = 0; i < 40; ++i)
        list->Add(i);
    const int32_t capacity = list->get_Capacity();
    ui::ListRecyclePool<int32_t>::Release(list);
    qorvax::List<int32_t>* again = ui::ListRecyclePool<int32_t>::Get();
    EXPECT_EQ(again, list);
    EXPECT_EQ(again->get_Count(), 0);
    EXPECT_EQ(again->get_Capacity(), capacity);
    ui::ListRecyclePool<int32_t>::Release(again);

    qorvax::List<te::UIVertex>* vertices = ui::ListRecyclePool<te::UIVertex>::Get();
    vertices->Add(te::UIVertex{});
    ui::ListRecyclePool<te::UIVertex>::Release(vertices);
    EXPECT_EQ(ui::ListRecyclePool<te::UIVertex>::Get()->get_Count(), 0);
}

TEST_F(RecyclePools, ListPoolsStartFreshInEveryCase)
{
    EXPECT_EQ(ui::ListRecyclePool<int32_t>::s_ListPool, nullptr) << "the world resets static state between cases";
}

using IndexedUniqueLists = UITestWorld;

struct ItemList
{
    ui::IndexedUniqueList<Item*>* list = qorvax::New<ui::IndexedUniqueList<Item*>>();
    std::vector<Item*> items;
    explicit ItemList(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            items.push_back(qorvax::New<Item>());
            items.back()->value = i;
            list->Add(items.back());
        }
    }
    std::vector<int> Values() const
    {
        std::vector<int> values;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            values.push_back(list->get_Item(i)->value);
        return values;
    }
    void ExpectConsistent() const
    {
        for (int32_t i = 0; i < list->get_Count(); ++i)
            EXPECT_EQ(list->IndexOf(list->get_Item(i)), i);
        EXPECT_EQ(list->m_AvailableIndices->get_Count(), list->get_Count());
    }
};

TEST_F(IndexedUniqueLists, RemovalMovesTheLastItemIntoTheHole)
{
    struct Case
    {
        int removeValue;
        std::vector<int> expected;
    };
    const Case cases[] = {{0, {2, 1}}, {1, {0, 2}}, {2, {0, 1}}};
    for (const Case& c : cases)
    {
        ItemList three(3);
        EXPECT_TRUE(three.list->Remove(three.items[size_t(c.removeValue)]));
        EXPECT_EQ(three.Values(), c.expected);
        three.ExpectConsistent();
    }
    ItemList one(1);
    Item* stranger = qorvax::New<Item>();
    EXPECT_FALSE(one.list->Remove(stranger));
    EXPECT_EQ(one.list->IndexOf(stranger), -1);
    EXPECT_FALSE(one.list->AddUnique(one.items[0]));
    EXPECT_TRUE(one.list->AddUnique(stranger));
    EXPECT_EQ(one.list->get_Count(), 2);
}

TEST_F(IndexedUniqueLists, AddOfAPresentItemFailsBeforeTheListGrows)
{
    ItemList two(2);
    EXPECT_EQ(RaisedClass([&] { two.list->Add(two.items[0]); }), "System.ArgumentException");
    EXPECT_EQ(two.list->get_Count(), 2);
    two.ExpectConsistent();
    EXPECT_EQ(RaisedClass([&] { two.list->set_Item(1, two.items[0]); }), "System.ArgumentException");
}

TEST_F(IndexedUniqueLists, RemoveAllAndSortKeepTheMap)
{
    struct Case
    {
        int modulus;
        std::vector<int> kept;
    };
    for (const Case& c : {Case{1, {}}, Case{2, {1, 3, 5}}})
    {
        ItemList six(6);
        six.list->RemoveAll([&](Item* item) { return item->value % c.modulus == 0; });
        std::vector<int> values = six.Values();
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, c.kept);
        six.ExpectConsistent();
    }
    ItemList five(5);
    five.list->RemoveAt(0);
    five.list->Sort([](Item* a, Item* b) { return b->value - a->value; });
    EXPECT_EQ(five.Values(), (std::vector<int>{4, 3, 2, 1}));
    five.ExpectConsistent();
}

TEST_F(IndexedUniqueLists, EnumerationAndInsertFail)
{
    ItemList two(2);
    EXPECT_EQ(RaisedClass([&] { two.list->GetEnumerator(); }), "System.NotImplementedException");
    EXPECT_EQ(RaisedClass([&] { two.list->Insert(0, qorvax::New<Item>()); }), "System.NotSupportedException");
    EXPECT_EQ(RaisedClass([&] { two.list->get_Item(2); }), "System.ArgumentOutOfRangeException");
    EXPECT_EQ(two.list->get_Count(), 2);
    two.list->Clear();
    EXPECT_EQ(two.list->get_Count(), 0);
    EXPECT_FALSE(two.list->Contains(two.items[0]));
}
} // namespace
