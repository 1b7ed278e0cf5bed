#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/HeldFrame.h"
#include "Kits/Qorvax/Tests/TestClasses.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace qorvax;
using namespace shapes;

template <class F> void ExpectRaises(Class* klass, F&& f)
{
    try
    {
        f();
        ADD_FAILURE() << "no exception";
    }
    catch (const ManagedException& e)
    {
        EXPECT_EQ(e.Get()->GetClass(), klass) << e.Get()->GetMessage();
    }
}

TEST(QorvaxCollections, ListLayoutAsNativeCodeReadsIt)
{
    auto* list = New<List<int32_t>>();
    for (int i = 0; i < 5; ++i)
        list->Add(i * 10);
    Class* k = list->GetClass();
    EXPECT_EQ(k->GetName(), "List`1");
    EXPECT_EQ(k->GetImage(), GetCorlibImage());
    // The items field is the second declared field; the size word follows the array reference.
    const Field* items = k->GetFields().at(1);
    EXPECT_EQ(items->GetName(), "_items");
    const Field* size = k->GetField("_size");
    EXPECT_EQ(size->GetOffset(), items->GetOffset() + int32_t(sizeof(void*)));
    auto* array = *reinterpret_cast<ArrayBase**>(reinterpret_cast<char*>(list) + items->GetOffset());
    int32_t count = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + size->GetOffset());
    EXPECT_EQ(count, 5);
    EXPECT_GE(array->GetLength(), 5u);
    EXPECT_EQ(*static_cast<int32_t*>(array->ElementAddress(3, 4)), 30);
}

TEST(QorvaxCollections, ArrayEnumeratorWalksTheElementsBoxedAndResets)
{
    Array<int32_t>* numbers = NewArray<int32_t>(3);
    for (int32_t i = 0; i < 3; ++i)
        numbers->Data()[i] = 10 * (i + 1);
    IEnumerator* e = GetArrayEnumerator(numbers);
    ExpectRaises(ClassOf<InvalidOperationException>(), [&] { e->get_Current(); });
    std::vector<int32_t> seen;
    while (e->MoveNext())
        seen.push_back(UnboxValue<int32_t>(e->get_Current()));
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 20, 30}));
    EXPECT_FALSE(e->MoveNext()) << "stays finished";
    ExpectRaises(ClassOf<InvalidOperationException>(), [&] { e->get_Current(); });
    e->Reset();
    ASSERT_TRUE(e->MoveNext());
    EXPECT_EQ(UnboxValue<int32_t>(e->get_Current()), 10);

    EXPECT_FALSE(GetArrayEnumerator(NewArray<int32_t>(0))->MoveNext());
    ExpectRaises(ClassOf<NullReferenceException>(), [&] { GetArrayEnumerator<int32_t>(nullptr); });
}

TEST(QorvaxCollections, ListOperationsAndErrors)
{
    auto* list = New<List<String*>>();
    list->Add(StringNew("b"));
    list->Insert(0, StringNew("a"));
    list->Add(StringNew("c"));
    EXPECT_EQ(list->IndexOf(StringNew("c")), 2);
    EXPECT_TRUE(list->Remove(StringNew("b")));
    EXPECT_EQ(list->get_Count(), 2);
    EXPECT_EQ(StringToUTF8(list->get_Item(1)), "c");
    ExpectRaises(ClassOf<ArgumentOutOfRangeException>(), [&] { list->get_Item(2); });
    ExpectRaises(ClassOf<ArgumentOutOfRangeException>(), [&] { list->Insert(5, nullptr); });

    IEnumerator* e = list->GetEnumerator();
    ExpectRaises(ClassOf<InvalidOperationException>(), [&] { e->get_Current(); });
    ASSERT_TRUE(e->MoveNext());
    EXPECT_EQ(StringToUTF8(static_cast<String*>(e->get_Current())), "a");
    list->Add(StringNew("d"));
    ExpectRaises(ClassOf<InvalidOperationException>(), [&] { e->MoveNext(); });

    auto* numbers = New<List<int32_t>>();
    for (int v : {3, 1, 2})
        numbers->Add(v);
    numbers->Sort([](int32_t a, int32_t b) { return a < b; });
    EXPECT_EQ(numbers->get_Item(0), 1);
    Array<int32_t>* copy = numbers->ToArray();
    EXPECT_EQ(copy->Length(), 3);
    // Through metadata: Invoke on a generic instance method.
    int32_t four = 4;
    void* args[] = {&four};
    Exception* exception = nullptr;
    Invoke(numbers->GetClass()->GetMethod("Add"), numbers, args, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(numbers->get_Count(), 4);
}

TEST(QorvaxCollections, DictionaryHashtableAndEnumeration)
{
    auto* map = New<Dictionary<String*, int32_t>>();
    map->Add(StringNew("one"), 1);
    map->Add(StringNew("two"), 2);
    map->set_Item(StringNew("one"), 11);
    EXPECT_EQ(map->get_Count(), 2);
    EXPECT_EQ(map->get_Item(StringNew("one")), 11);
    int32_t value = 0;
    EXPECT_FALSE(map->TryGetValue(StringNew("three"), value));
    ExpectRaises(ClassOf<KeyNotFoundException>(), [&] { map->get_Item(StringNew("three")); });
    ExpectRaises(ClassOf<ArgumentException>(), [&] { map->Add(StringNew("two"), 3); });
    ExpectRaises(ClassOf<ArgumentNullException>(), [&] { map->Add(nullptr, 3); });
    EXPECT_TRUE(map->Remove(StringNew("two")));
    EXPECT_FALSE(map->ContainsKey(StringNew("two")));

    auto* table = New<Hashtable>();
    int32_t seven = 7;
    table->Add(StringNew("name"), StringNew("value"));
    table->Add(BoxValue(seven), BoxValue(2.5f));
    EXPECT_EQ(StringToUTF8(static_cast<String*>(table->get_Item(StringNew("name")))), "value");
    EXPECT_EQ(UnboxValue<float>(table->get_Item(BoxValue(seven))), 2.5f);
    EXPECT_EQ(table->get_Item(StringNew("missing")), nullptr);

    // Enumerate through the IDictionary interface, as native code does.
    IDictionary* dictionary = table;
    IDictionaryEnumerator* e = dictionary->GetDictionaryEnumerator();
    int seen = 0;
    while (e->MoveNext())
    {
        EXPECT_NE(e->get_Key(), nullptr);
        EXPECT_EQ(e->get_Entry().value, e->get_Value());
        ++seen;
    }
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(table->GetClass()->IsSubclassOf(FindClass(GetCorlibImage(), "System.Collections", "IDictionary")));

    // Entries in native storage survive a collection.
    GCHandle keep = GCHandleNew(table);
    GCCollect();
    EXPECT_EQ(StringToUTF8(static_cast<String*>(table->get_Item(StringNew("name")))), "value");
    GCHandleFree(keep);
}

// A value type comparing by its own Equals: equal readings within a tenth.
struct Reading
{
    float value;
    bool Equals(Object* other) const
    {
        return HoldsExactly<Reading>(other) && std::fabs(UnboxValue<Reading>(other).value - value) < 0.1f;
    }
    int32_t GetHashCode() const { return 1; }
    QORVAX_STRUCT(Reading, "Tests.dll", "Shapes", "Reading")
    {
        c.Field("value", &Reading::value);
        c.Method("Equals", &Reading::Equals);
        c.Method("GetHashCode", &Reading::GetHashCode);
    }
};

// With the ordinal ignore-case comparer, keys differing only in letter case (ASCII and Latin-1)
// are one key that keeps its first spelling; the plain dictionary keeps them apart.
TEST(QorvaxCollections, DictionaryKeysCompareIgnoringCaseWithThatComparer)
{
    auto* folded = New<Dictionary<String*, int32_t>>();
    folded->ctorWithComparer(StringComparer::get_OrdinalIgnoreCase());
    folded->set_Item(StringNew("Content-Type"), 1);
    folded->set_Item(StringNew("CONTENT-TYPE"), 2);
    folded->set_Item(StringNew("caf\xC3\xA9"), 3);
    EXPECT_EQ(folded->get_Count(), 2);
    EXPECT_EQ(folded->get_Item(StringNew("content-type")), 2);
    EXPECT_EQ(folded->get_Item(StringNew("CAF\xC3\x89")), 3);
    EXPECT_TRUE(folded->Remove(StringNew("content-TYPE")));
    EXPECT_FALSE(folded->ContainsKey(StringNew("Content-Type")));
    folded->ForEach([](String* key, int32_t) { EXPECT_EQ(StringToUTF8(key), "caf\xC3\xA9"); });

    auto* plain = New<Dictionary<String*, int32_t>>();
    plain->ctorWithComparer(StringComparer::get_Ordinal());
    plain->set_Item(StringNew("a"), 1);
    plain->set_Item(StringNew("A"), 2);
    EXPECT_EQ(plain->get_Count(), 2);
}

TEST(QorvaxCollections, HashtableCopiesAndBoxedValuesCompareByValue)
{
    auto* table = New<Hashtable>();
    table->ctorWithCapacity(2);
    String* shared = StringNew("shared");
    table->Add(StringNew("a"), shared);
    table->Add(StringNew("b"), BoxValue(1.5f));
    Hashtable* copy = table->Clone();
    copy->set_Item(StringNew("b"), BoxValue(2.5f));
    copy->Add(StringNew("c"), nullptr);
    EXPECT_EQ(table->get_Count(), 2);
    EXPECT_EQ(copy->get_Count(), 3);
    EXPECT_EQ(UnboxValue<float>(table->get_Item(StringNew("b"))), 1.5f);
    EXPECT_EQ(copy->get_Item(StringNew("a")), shared); // the values themselves, not copies
    ExpectRaises(ClassOf<ArgumentOutOfRangeException>(), [&] { New<Hashtable>()->ctorWithCapacity(-1); });

    // Floats as numbers: not-a-number finds itself, and the two zeros are one key.
    const float nan = std::nanf("");
    table->Add(BoxValue(nan), StringNew("nan"));
    EXPECT_EQ(StringToUTF8(static_cast<String*>(table->get_Item(BoxValue(-std::nanf("7"))))), "nan");
    table->Add(BoxValue(0.0), StringNew("zero"));
    EXPECT_EQ(StringToUTF8(static_cast<String*>(table->get_Item(BoxValue(-0.0)))), "zero");
    ExpectRaises(ClassOf<ArgumentException>(), [&] { table->Add(BoxValue(-0.0), nullptr); });
    EXPECT_FALSE(BoxValue(1.0f)->Equals(BoxValue(1.0))); // another type is never equal

    // A value type's own Equals decides; enums and their integers are different types.
    EXPECT_TRUE(BoxValue(Reading{1.0f})->Equals(BoxValue(Reading{1.05f})));
    EXPECT_FALSE(BoxValue(Reading{1.0f})->Equals(BoxValue(Reading{1.5f})));
    EXPECT_TRUE(BoxValue(Layer::Water)->Equals(BoxValue(Layer::Water)));
    EXPECT_FALSE(BoxValue(Layer::Water)->Equals(BoxValue(static_cast<int32_t>(Layer::Water))));
    EXPECT_TRUE(HoldsExactly<Layer>(BoxValue(Layer::Water)));
    EXPECT_FALSE(HoldsExactly<int32_t>(BoxValue(Layer::Water)));
    EXPECT_FALSE(HoldsExactly<Object>(shared));
    EXPECT_FALSE(HoldsExactly<float>(nullptr));
}

TEST(QorvaxCollections, QueueStackAndArrayList)
{
    auto* queue = New<Queue<int32_t>>();
    for (int i = 0; i < 6; ++i)
        queue->Enqueue(i);
    EXPECT_EQ(queue->Dequeue(), 0);
    queue->Enqueue(6);
    EXPECT_EQ(queue->get_Count(), 6);
    EXPECT_TRUE(queue->Contains(6));
    auto* stack = New<Stack<String*>>();
    stack->Push(StringNew("x"));
    EXPECT_EQ(StringToUTF8(stack->Pop()), "x");
    ExpectRaises(ClassOf<InvalidOperationException>(), [&] { stack->Pop(); });
    ExpectRaises(ClassOf<InvalidOperationException>(), [&] { New<Queue<int32_t>>()->Peek(); });

    auto* list = New<ArrayList>();
    EXPECT_EQ(list->AddObject(StringNew("a")), 0);
    EXPECT_EQ(list->AddObject(nullptr), 1);
    EXPECT_TRUE(list->GetClass()->IsSubclassOf(ClassOf<IList>()));
    EXPECT_EQ(FindClass(GetCorlibImage(), "System.Collections", "ArrayList"), ClassOf<ArrayList>());
}

// An iterator method as a C++ state machine: yields 1, 2, 3.
class CountToThree : public Iterator
{
public:
    int32_t i;
    bool MoveNext() override
    {
        switch (state)
        {
        case 0:
            i = 1;
            break;
        case 1:
            ++i;
            break;
        default:
            return false;
        }
        if (i > 3)
        {
            state = -1;
            return false;
        }
        current = BoxValue(i);
        state = 1;
        return true;
    }
    QORVAX_CLASS(CountToThree, Iterator, "Tests.dll", "Shapes", "CountToThree")
    {
        c.Field("i", &CountToThree::i, kFieldPrivate);
        c.VirtualMethod("MoveNext", &CountToThree::MoveNext);
    }
};

// Answers a fixed Current of its own, overriding the base's in C++ only.
class CurrentIsSeven : public CountToThree
{
public:
    Object* get_Current() override { return BoxValue(int32_t(7)); }
    QORVAX_CLASS(CurrentIsSeven, CountToThree, "Tests.dll", "Shapes", "CurrentIsSeven") {}
};

TEST(QorvaxCollections, IteratorCurrentResolvesOnTheClassAndStillDispatchesToOverrides)
{
    const Method* declared = ClassOf<IEnumerator>()->GetMethod("get_Current");
    Object* plain = New<CountToThree>();
    Method* current = GetVirtualMethod(plain, declared);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetClass(), ClassOf<Iterator>());
    Object* overriding = New<CurrentIsSeven>();
    Method* overridden = GetVirtualMethod(overriding, declared);
    ASSERT_NE(overridden, nullptr);
    Exception* exception = nullptr;
    EXPECT_EQ(UnboxValue<int32_t>(Invoke(overridden, overriding, nullptr, &exception)), 7);
    EXPECT_EQ(exception, nullptr);
}

// Inherits CurrentIsSeven's C++ override without declaring one of its own.
class StillSeven : public CurrentIsSeven
{
    QORVAX_CLASS(StillSeven, CurrentIsSeven, "Tests.dll", "Shapes", "StillSeven") {}
};

bool Proceed(void*)
{
    return true;
}

// Reading Current as the field must answer what the call would: it is offered only where no class
// overrides get_Current in C++, and a step through the held frame gives the override's answer.
TEST(QorvaxCollections, CurrentIsReadAsTheFieldOnlyWhereNoClassOverridesIt)
{
    const Method* declaredMoveNext = ClassOf<IEnumerator>()->GetMethod("MoveNext");
    const Method* declaredCurrent = ClassOf<IEnumerator>()->GetMethod("get_Current");
    struct Case
    {
        Object* routine;
        bool readsField;
        int32_t first;
    };
    const Case cases[] = {
        {New<CountToThree>(), true, 1},
        {New<CurrentIsSeven>(), false, 7},
        {New<StillSeven>(), false, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.routine->GetClass()->GetName());
        const Method* moveNext = GetVirtualMethod(c.routine, declaredMoveNext);
        const Method* current = GetVirtualMethod(c.routine, declaredCurrent);
        const int32_t field = CurrentFieldOffset(c.routine, current);
        EXPECT_EQ(field >= 0, c.readsField);
        const int32_t token = HoldFrame();
        bool more = false;
        Exception* raised = nullptr;
        Object* value = InvokeMoveNextInHeldFrame(moveNext, current, field, c.routine, &Proceed, nullptr, &more, &raised);
        ReleaseHeldFrame(token);
        EXPECT_TRUE(more);
        EXPECT_EQ(raised, nullptr);
        EXPECT_EQ(UnboxValue<int32_t>(value), c.first);
        EXPECT_EQ(UnboxValue<int32_t>(Invoke(current, c.routine, nullptr, &raised)), c.first);
    }
    // A Current that is not Iterator's own (a list's enumerator) and a missing one take the call.
    Object* list = New<List<int32_t>>();
    Object* enumerator = Invoke(list->GetClass()->GetMethod("GetEnumerator"), list, nullptr, nullptr);
    ASSERT_NE(enumerator, nullptr);
    EXPECT_EQ(CurrentFieldOffset(enumerator, GetVirtualMethod(enumerator, declaredCurrent)), -1);
    EXPECT_EQ(CurrentFieldOffset(New<CountToThree>(), nullptr), -1);
}

TEST(QorvaxCollections, IteratorStateMachineThroughMetadata)
{
    Object* routine = New<CountToThree>();
    Method* moveNext = GetVirtualMethod(routine, ClassOf<IEnumerator>()->GetMethod("MoveNext"));
    Method* current = GetVirtualMethod(routine, ClassOf<IEnumerator>()->GetMethod("get_Current"));
    ASSERT_NE(moveNext, nullptr);
    ASSERT_NE(current, nullptr);
    std::vector<int32_t> seen;
    Exception* exception = nullptr;
    while (UnboxValue<bool>(Invoke(moveNext, routine, nullptr, &exception)))
        seen.push_back(UnboxValue<int32_t>(Invoke(current, routine, nullptr, &exception)));
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(exception, nullptr);
}

} // namespace
