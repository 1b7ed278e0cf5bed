#include "Kits/Qorvax/HeapInternal.h"
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Tests/TestClasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using namespace qorvax;
using namespace shapes;

// The collector scans stacks conservatively: whatever touches objects meant to die runs in
// frames far below the test's own (past a padding frame), which ScrubStack then overwrites.
template <class F> __attribute__((noinline)) auto DeepInner(F& f)
{
    return f();
}

template <class F> __attribute__((noinline)) auto Deep(F&& f)
{
    volatile char padding[4096];
    padding[0] = 0;
    auto result = DeepInner(f);
    padding[sizeof padding - 1] = 0;
    return result;
}

template <class F> GCHandle MakeWeak(F&& make)
{
    return Deep([&] { return GCHandleNewWeak(make()); });
}

__attribute__((noinline)) void ScrubStack()
{
    volatile char scratch[32768];
    for (size_t i = 0; i < sizeof scratch; ++i)
        scratch[i] = 0;
}

bool Alive(GCHandle handle)
{
    return Deep([&] { return GCHandleGetTarget(handle) != nullptr; });
}

int32_t IdOf(GCHandle handle)
{
    return Deep([&] { return static_cast<Shape*>(GCHandleGetTarget(handle))->id; });
}

std::string TextOf(GCHandle handle)
{
    return Deep([&] { return StringToUTF8(static_cast<String*>(GCHandleGetTarget(handle))); });
}

void CollectClean()
{
    ScrubStack();
    GCCollect();
}

TEST(QorvaxCollector, ReclaimsUnreachableCyclesAndClearsWeakHandles)
{
    GCHandle weak = MakeWeak([] {
        Shape* a = New<Shape>();
        Shape* b = New<Shape>();
        a->next = b;
        b->next = a;
        return a;
    });
    ASSERT_TRUE(Alive(weak));
    CollectClean();
    EXPECT_FALSE(Alive(weak));
    GCHandleFree(weak);
}

TEST(QorvaxCollector, StrongHandleAndStaticFieldKeepObjectsAlive)
{
    GCHandle strong = 0;
    GCHandle viaStrong = MakeWeak([&] {
        Shape* root = New<Shape>();
        root->next = New<Shape>();
        root->next->id = 7;
        strong = GCHandleNew(root);
        return root->next;
    });
    GCHandle viaStatic = MakeWeak([] {
        Shape::s_Registry = New<Shape>();
        Shape::s_Registry->origin.label = StringNew("kept by a value field");
        return Shape::s_Registry->origin.label;
    });
    CollectClean();
    ASSERT_TRUE(Alive(viaStrong));
    ASSERT_TRUE(Alive(viaStatic));
    EXPECT_EQ(IdOf(viaStrong), 7);
    EXPECT_EQ(TextOf(viaStatic), "kept by a value field");

    GCHandleFree(strong);
    EXPECT_EQ(GCHandleGetTarget(strong), nullptr);
    Shape::s_Registry = nullptr;
    CollectClean();
    EXPECT_FALSE(Alive(viaStrong));
    EXPECT_FALSE(Alive(viaStatic));
    GCHandleFree(viaStrong);
    GCHandleFree(viaStatic);
}

// A value wider than the small boxes (16 bytes): boxed through the general allocation.
struct Triple
{
    double a;
    double b;
    double c;
    QORVAX_STRUCT(Triple, "Tests.dll", "Shapes", "Triple")
    {
        c.Field("a", &Triple::a);
        c.Field("b", &Triple::b);
        c.Field("c", &Triple::c);
    }
};

// Every box is an object of its own: its class, its copy of the value, counted as an allocation,
// on the heap, and collected once nothing holds it, whichever way it was allocated.
template <class T> void ExpectBoxesOfTheirOwn(const T& value)
{
    const uint64_t allocated = GCThreadAllocationCount();
    Object* first = BoxValue(value);
    Object* second = BoxValue(value);
    EXPECT_EQ(GCThreadAllocationCount(), allocated + 2);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->GetClass(), ClassOf<T>());
    EXPECT_TRUE(GCIsHeapObject(first));
    EXPECT_EQ(std::memcmp(Unbox(first), &value, sizeof value), 0);
    EXPECT_EQ(std::memcmp(Unbox(second), &value, sizeof value), 0);
    GCHandle weak = MakeWeak([&] { return BoxValue(value); });
    CollectClean();
    EXPECT_FALSE(Alive(weak));
    GCHandleFree(weak);
}

TEST(QorvaxCollector, BoxedValuesAreObjectsOfTheirOwnAndCollectable)
{
    ExpectBoxesOfTheirOwn(true);
    ExpectBoxesOfTheirOwn(int32_t(-7));
    ExpectBoxesOfTheirOwn(Distance::Far);
    ExpectBoxesOfTheirOwn(2.5);
    ExpectBoxesOfTheirOwn(Point{1.5f, 2.0f, nullptr});
    ExpectBoxesOfTheirOwn(Triple{1.0, 2.0, 3.0});

    // A boxed value's reference keeps its target alive; the box's class is traced, not its slot.
    GCHandle strong = 0;
    GCHandle label = MakeWeak([&] {
        Point point{1.0f, 2.0f, StringNew("held by a box")};
        strong = GCHandleNew(BoxValue(point));
        return point.label;
    });
    CollectClean();
    ASSERT_TRUE(Alive(label));
    EXPECT_EQ(TextOf(label), "held by a box");
    GCHandleFree(strong);
    CollectClean();
    EXPECT_FALSE(Alive(label));
    GCHandleFree(label);

    // Boxes past a chunk's slots keep their values apart (the box path gives way to a new chunk).
    std::vector<GCHandle> boxes;
    for (int32_t i = 0; i < 5000; ++i)
        boxes.push_back(GCHandleNew(BoxValue(i)));
    CollectClean();
    for (int32_t i = 0; i < 5000; ++i)
        EXPECT_EQ(UnboxValue<int32_t>(GCHandleGetTarget(boxes[size_t(i)])), i) << i;
    for (GCHandle handle : boxes)
        GCHandleFree(handle);
}

// Boxes count toward the collection threshold as every allocation does: the thread reports them in
// steps, and the report that carries the heap over the threshold asks for a collection.
TEST(QorvaxCollector, BoxesAloneAskForACollectionOnceTheyPassTheThreshold)
{
    constexpr size_t kThreshold = 1 << 20;
    constexpr size_t kReportStep = kThreshold / 16;
    constexpr size_t kBoxBytes = 32;
    SetCollectionThreshold(kThreshold);
    CollectClean();
    size_t boxes = 0;
    while (!GCCollectionPending() && boxes * kBoxBytes <= 2 * kThreshold)
    {
        BoxValue(int32_t(boxes));
        ++boxes;
    }
    SetCollectionThreshold(64 << 20);
    CollectClean();
    EXPECT_GT(boxes * kBoxBytes, kThreshold);
    EXPECT_LE(boxes * kBoxBytes, kThreshold + kReportStep);
}

TEST(QorvaxCollector, LiteralsAreOneStringPerTextAndOutliveCollections)
{
    // Made deep and found again only through the weak handle: nothing but the literal table
    // keeps the first string alive.
    GCHandle first = MakeWeak([] { return StringLiteral("literal key"); });
    CollectClean();
    ASSERT_TRUE(Alive(first));
    EXPECT_EQ(TextOf(first), "literal key");
    EXPECT_EQ(StringLiteral(std::string("literal ") + "key"), GCHandleGetTarget(first));
    EXPECT_NE(StringLiteral("literal kex"), GCHandleGetTarget(first));
    GCHandleFree(first);
}

TEST(QorvaxCollectorConcurrency, ThreadsAskingForANewLiteralAtOnceGetOneString)
{
    std::atomic<String*> fromThread{nullptr};
    std::thread other([&] {
        Thread* attached = ThreadAttach(GetRootDomain());
        fromThread = StringLiteral("raced literal");
        ThreadDetach(attached);
    });
    String* here = StringLiteral("raced literal");
    other.join();
    EXPECT_EQ(fromThread.load(), here);
}

TEST(QorvaxCollector, FreedHandleStaysNullWhenItsSlotIsReused)
{
    GCHandle first = GCHandleNew(New<Shape>());
    GCHandleFree(first);
    GCHandle second = GCHandleNew(New<Shape>());
    EXPECT_EQ(GCHandleGetTarget(first), nullptr);
    EXPECT_NE(GCHandleGetTarget(second), nullptr);
    GCHandleFree(second);
}

TEST(QorvaxCollector, ReferencesInArraysAndStackLocalsSurvive)
{
    Array<Shape*>* shapes = NewArray<Shape*>(3);
    Array<Point>* points = NewArray<Point>(2);
    for (int i = 0; i < 3; ++i)
        (*shapes)[i] = New<Shape>();
    (*points)[1].label = StringNew("in a struct element");
    GCHandle weak = GCHandleNewWeak((*shapes)[2]);
    GCCollect();
    EXPECT_EQ(GCHandleGetTarget(weak), (*shapes)[2]);
    EXPECT_EQ(StringToUTF8((*points)[1].label), "in a struct element");
    EXPECT_TRUE(GCIsHeapObject(shapes));
    GCHandleFree(weak);
}

// The sweep trusts the collection's count of marks per chunk: a chunk with one survivor among
// thousands of dead objects keeps it whole while its dead slots go to new objects, and once the
// survivors die their chunks count nothing live again.
TEST(QorvaxCollector, SurvivorsScatteredOverChunksOutliveTheReuseOfTheirChunks)
{
    constexpr int32_t kObjects = 20000; // several chunks of the class's size
    constexpr int32_t kStride = 997;
    std::vector<GCHandle> kept;
    Deep([&] {
        for (int32_t i = 0; i < kObjects; ++i)
        {
            Shape* shape = New<Shape>();
            shape->id = i;
            if (i % kStride == 0)
                kept.push_back(GCHandleNew(shape));
        }
        return 0;
    });
    CollectClean();
    const size_t liveWithSurvivors = GCLiveObjectCount();
    Deep([&] {
        for (int32_t i = 0; i < kObjects; ++i)
            New<Shape>()->id = -1;
        return 0;
    });
    for (size_t k = 0; k < kept.size(); ++k)
        EXPECT_EQ(IdOf(kept[k]), int32_t(k) * kStride);
    for (GCHandle handle : kept)
        GCHandleFree(handle);
    CollectClean();
    EXPECT_LE(GCLiveObjectCount() + kept.size() / 2, liveWithSurvivors);
}

// A dead large array's pages go to the next array of its size: cleared, and only once it is dead.
TEST(QorvaxCollector, LargeArrayBlockIsTakenUpAgainClearedOnceDead)
{
    constexpr int32_t kLength = 300000; // 1.2 MB: an object of its own pages
    GCHandle kept = GCHandleNew(NewArray<int32_t>(kLength));
    uintptr_t deadAddress = 0; // held inverted: a plain copy on the stack would keep it alive
    GCHandle weak = MakeWeak([&] {
        Array<int32_t>* dead = NewArray<int32_t>(kLength);
        for (int32_t i = 0; i < kLength; ++i)
            (*dead)[i] = i + 1;
        deadAddress = ~reinterpret_cast<uintptr_t>(dead);
        return dead;
    });
    CollectClean();
    ASSERT_FALSE(Alive(weak));
    EXPECT_FALSE(GCIsHeapObject(reinterpret_cast<const void*>(~deadAddress)));
    Array<int32_t>* reused = NewArray<int32_t>(kLength);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(reused), ~deadAddress);
    EXPECT_NE(static_cast<Object*>(reused), GCHandleGetTarget(kept));
    ASSERT_EQ(reused->Length(), kLength);
    int32_t dirty = 0;
    for (int32_t i = 0; i < kLength; ++i)
        dirty += (*reused)[i] != 0 ? 1 : 0;
    EXPECT_EQ(dirty, 0);
    EXPECT_TRUE(GCIsHeapObject(reused));
    GCHandleFree(kept);
    GCHandleFree(weak);
}

// An array made for overwriting takes a dead block up again like any other; only its references
// must start null, as a collection traces them before the caller has written them.
// Dead large arrays are collected after a budget of large bytes far below the general threshold
// (64 MB), which grows with what lives: a big live heap is not collected for every few arrays.
TEST(QorvaxCollector, LargeGarbageHasABudgetThatGrowsWithTheLiveHeap)
{
    constexpr int32_t kMegabyte = 1 << 18; // int32 elements
    CollectClean();
    const uint64_t before = GCCollectionCount();
    for (int i = 0; i < 24; ++i)
    {
        Deep([&] { return NewArray<int32_t>(kMegabyte); });
        SafePoint();
    }
    const uint64_t withSmallHeap = GCCollectionCount() - before;
    EXPECT_GE(withSmallHeap, 2u);

    std::vector<GCHandle> live;
    for (int i = 0; i < 32; ++i)
        live.push_back(GCHandleNew(NewArray<int32_t>(kMegabyte)));
    CollectClean();
    const uint64_t start = GCCollectionCount();
    for (int i = 0; i < 24; ++i)
    {
        Deep([&] { return NewArray<int32_t>(kMegabyte); });
        SafePoint();
    }
    EXPECT_EQ(GCCollectionCount() - start, 0u);
    for (GCHandle handle : live)
        GCHandleFree(handle);
    CollectClean();
}

TEST(QorvaxCollector, ArrayForOverwriteClearsReferencesOnly)
{
    constexpr int32_t kLength = 300000;
    auto deadBlock = [&](auto makeDirty) {
        uintptr_t address = 0;
        GCHandle weak = MakeWeak([&] {
            auto* dead = makeDirty();
            address = ~reinterpret_cast<uintptr_t>(dead);
            return dead;
        });
        CollectClean();
        EXPECT_FALSE(Alive(weak));
        GCHandleFree(weak);
        return ~address;
    };
    const uintptr_t intBlock = deadBlock([&] {
        Array<int32_t>* dead = NewArray<int32_t>(kLength);
        for (int32_t& value : *dead)
            value = 7;
        return dead;
    });
    auto* values =
        static_cast<Array<int32_t>*>(ArrayNewForOverwrite(ClassOf<Array<int32_t>>()->GetElementClass(), kLength));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values), intBlock);
    EXPECT_EQ(values->Length(), kLength);

    const uintptr_t refBlock = deadBlock([&] {
        Array<Object*>* dead = NewArray<Object*>(kLength / 2);
        for (int32_t i = 0; i < dead->Length(); ++i)
            (*dead)[i] = dead;
        return dead;
    });
    auto* references =
        static_cast<Array<Object*>*>(ArrayNewForOverwrite(ClassOf<Array<Object*>>()->GetElementClass(), kLength / 2));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(references), refBlock);
    int32_t dirty = 0;
    for (Object* reference : *references)
        dirty += reference != nullptr ? 1 : 0;
    EXPECT_EQ(dirty, 0);
}

// A collection asked for inside managed code waits for the next safe point: here, the return of
// the outermost invocation.
struct Probe : Object
{
    static inline GCHandle s_Weak = 0;
    static inline uint64_t s_CountInside = 0;
    static inline bool s_PendingInside = false;
    static void Work()
    {
        s_Weak = MakeWeak([] { return New<Shape>(); });
        ScrubStack();
        GCCollect();
        s_PendingInside = GCCollectionPending();
        s_CountInside = GCCollectionCount();
    }
    QORVAX_CLASS(Probe, Object, "Tests.dll", "Shapes", "Probe") { c.Method("Work", &Probe::Work); }
};

TEST(QorvaxCollector, CollectionRequestedDuringCallRunsAtNextSafePoint)
{
    uint64_t before = GCCollectionCount();
    Exception* exception = nullptr;
    Invoke(ClassOf<Probe>()->GetMethod("Work"), nullptr, nullptr, &exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_TRUE(Probe::s_PendingInside);
    EXPECT_EQ(Probe::s_CountInside, before);
    EXPECT_EQ(GCCollectionCount(), before + 1);
    EXPECT_FALSE(GCCollectionPending());
    EXPECT_FALSE(Alive(Probe::s_Weak));
    GCHandleFree(Probe::s_Weak);
}

// Script code that only calls into the engine still has its garbage collected: a call from it into
// native code is a safe point while no invocation is active. Inside one, the collection waits.
struct NativeCaller : Object
{
    static inline uint64_t s_CountAfterCallInside = 0;
    static void CallInside()
    {
        GCCollect();
        Native();
        s_CountAfterCallInside = GCCollectionCount();
    }
    static void Native()
    {
        static InternalCall<void()> s_Call("Shapes.Collecting::Touch()");
        s_Call();
    }
    QORVAX_CLASS(NativeCaller, Object, "Tests.dll", "Shapes", "Collecting")
    {
        c.Method("CallInside", &NativeCaller::CallInside);
    }
};

TEST(QorvaxCollector, PendingCollectionRunsAtAnInternalCallOutsideInvocations)
{
    RegisterInternalCall("Shapes.Collecting::Touch", +[] {});
    const uint64_t before = GCCollectionCount();
    NativeCaller::Native();
    EXPECT_EQ(GCCollectionCount(), before); // nothing pending

    // Enough allocated to ask for a collection (a small threshold, put back afterwards).
    SetCollectionThreshold(1 << 20);
    GCHandle weak = MakeWeak([] { return NewArray<int32_t>(1 << 19); });
    ScrubStack();
    const bool pending = GCCollectionPending();
    NativeCaller::Native();
    SetCollectionThreshold(64 << 20);
    EXPECT_TRUE(pending);
    EXPECT_EQ(GCCollectionCount(), before + 1);
    EXPECT_FALSE(Alive(weak));
    GCHandleFree(weak);

    Exception* exception = nullptr;
    Invoke(ClassOf<NativeCaller>()->GetMethod("CallInside"), nullptr, nullptr, &exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(NativeCaller::s_CountAfterCallInside, before + 1);
    EXPECT_EQ(GCCollectionCount(), before + 2);
}

struct Finalizable : Object
{
    static inline std::atomic<int> s_Finalized{0};
    static inline std::atomic<bool> s_OnMainThread{false};
    static inline std::thread::id s_Main;
    void Finalize()
    {
        ++s_Finalized;
        if (std::this_thread::get_id() == s_Main)
            s_OnMainThread = true;
    }
    QORVAX_CLASS(Finalizable, Object, "Tests.dll", "Shapes", "Finalizable") { c.Finalizer(&Finalizable::Finalize); }
};

TEST(QorvaxCollector, FinalizersRunOnTheFinalizerThreadAndObjectsGoAfterwards)
{
    Finalizable::s_Main = std::this_thread::get_id();
    GCHandle weak = MakeWeak([] { return New<Finalizable>(); });
    for (int i = 0; i < 9; ++i)
        MakeWeak([] { return New<Finalizable>(); });
    CollectClean();
    WaitForPendingFinalizers();
    EXPECT_EQ(Finalizable::s_Finalized.load(), 10);
    EXPECT_FALSE(Finalizable::s_OnMainThread.load());
    EXPECT_FALSE(Alive(weak));
    // Finalised once: the next collection reclaims them without running finalisers again.
    CollectClean();
    WaitForPendingFinalizers();
    EXPECT_EQ(Finalizable::s_Finalized.load(), 10);
    GCHandleFree(weak);
}

TEST(QorvaxCollector, SuppressedFinalizersNeverRun)
{
    const int before = Finalizable::s_Finalized.load();
    GCHandle weak = MakeWeak(
        []
        {
            Finalizable* suppressed = New<Finalizable>();
            GCSuppressFinalize(suppressed);
            return suppressed;
        });
    MakeWeak([] { return New<Finalizable>(); });
    GCSuppressFinalize(nullptr);
    CollectClean();
    WaitForPendingFinalizers();
    EXPECT_EQ(Finalizable::s_Finalized.load(), before + 1);
    EXPECT_FALSE(Alive(weak));
    GCHandleFree(weak);
}

// Destruction with an effect: each object logs its id and address as it goes.
struct Destruction
{
    int32_t id;
    uintptr_t address;
    bool finalized; // a finalise entry rather than a destruction
};
std::mutex g_DestructionMutex;
std::vector<Destruction> g_Destructions;

void LogDestruction(int32_t id, const void* object, bool finalized)
{
    std::lock_guard<std::mutex> lock(g_DestructionMutex);
    g_Destructions.push_back({id, ~reinterpret_cast<uintptr_t>(object), finalized});
}

std::vector<Destruction> TakeDestructions()
{
    std::lock_guard<std::mutex> lock(g_DestructionMutex);
    return std::exchange(g_Destructions, {});
}

// Same slot size as Shape's neighbours below (32 bytes), so both kinds share chunks.
struct LogsDestruction : Object
{
    int32_t id;
    ~LogsDestruction() { LogDestruction(id, this, false); }
    QORVAX_CLASS(LogsDestruction, Object, "Tests.dll", "Shapes", "LogsDestruction")
    {
        c.Field("id", &LogsDestruction::id);
    }
};

struct FinalizedThenDestroyed : Object
{
    int32_t id;
    void Finalize() { LogDestruction(id, this, true); }
    ~FinalizedThenDestroyed() { LogDestruction(id, this, false); }
    QORVAX_CLASS(FinalizedThenDestroyed, Object, "Tests.dll", "Shapes", "FinalizedThenDestroyed")
    {
        c.Field("id", &FinalizedThenDestroyed::id);
        c.Finalizer(&FinalizedThenDestroyed::Finalize);
    }
};

struct PlainPair : Object
{
    int64_t value;
    PlainPair* next;
    QORVAX_CLASS(PlainPair, Object, "Tests.dll", "Shapes", "PlainPair")
    {
        c.Field("value", &PlainPair::value);
        c.Field("next", &PlainPair::next);
    }
};

struct OwnsText : Object
{
    std::string text;
    QORVAX_CLASS(OwnsText, Object, "Tests.dll", "Shapes", "OwnsText") {}
};

TEST(QorvaxCollector, OnlyClassesWhoseDestructionDoesSomethingHaveADestroyFunction)
{
    struct Case
    {
        const char* what;
        Class* klass;
        bool destroys;
    };
    const Case cases[] = {
        {"plain fields", ClassOf<PlainPair>(), false},
        {"fields of value types and a virtual method", ClassOf<Shape>(), false},
        {"a finaliser alone", ClassOf<Finalizable>(), false},
        {"an array of references", ClassOf<Array<Shape*>>(), false},
        {"an array of values", ClassOf<Array<int32_t>>(), false},
        {"a destructor of its own", ClassOf<LogsDestruction>(), true},
        {"a member with a destructor", ClassOf<OwnsText>(), true},
        {"an interface's virtual destructor", ClassOf<Square>(), true},
        {"a file stream, which closes its file", ClassOf<FileStream>(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.klass->GetLayout().destroy != nullptr, c.destroys) << c.what;
}

// Objects whose destruction does something are destroyed when they die, in the sweep's order
// (address order within a chunk), beside dead neighbours that need no visit; survivors stay.
TEST(QorvaxCollector, DestructorsWithAnEffectRunOnceDeadInSweepOrderBesideTrivialNeighbours)
{
    constexpr int32_t kObjects = 6000; // several chunks
    std::vector<GCHandle> kept;
    TakeDestructions();
    Deep([&] {
        for (int32_t i = 0; i < kObjects; ++i)
        {
            New<PlainPair>()->value = i;
            auto* logged = New<LogsDestruction>();
            logged->id = i;
            if (i % 7 == 0)
                kept.push_back(GCHandleNew(logged));
        }
        return 0;
    });
    CollectClean();
    const std::vector<Destruction> destroyed = TakeDestructions();
    std::vector<bool> seen(kObjects, false);
    std::map<uintptr_t, uintptr_t> lastInChunk;
    for (const Destruction& d : destroyed)
    {
        ASSERT_TRUE(d.id >= 0 && d.id < kObjects && d.id % 7 != 0 && !seen[size_t(d.id)]) << d.id;
        seen[size_t(d.id)] = true;
        const uintptr_t address = ~d.address;
        uintptr_t& last = lastInChunk[address & ~uintptr_t(64 * 1024 - 1)];
        EXPECT_LT(last, address) << "destroyed out of address order within a chunk";
        last = address;
    }
    EXPECT_EQ(destroyed.size(), size_t(kObjects - (kObjects + 6) / 7));
    for (size_t k = 0; k < kept.size(); ++k)
        EXPECT_EQ(Deep([&] { return static_cast<LogsDestruction*>(GCHandleGetTarget(kept[k]))->id; }), int32_t(k) * 7);
    for (GCHandle handle : kept)
        GCHandleFree(handle);
    CollectClean();
    EXPECT_EQ(TakeDestructions().size(), kept.size());
}

// A chunk of dead objects that need no destruction is taken up again unread: what it hands out
// next is cleared all the same.
TEST(QorvaxCollector, ChunksOfTriviallyDestroyedDeadObjectsComeBackCleared)
{
    constexpr int32_t kObjects = 6000;
    const auto allocate = [](int64_t value) {
        return Deep([&] {
            int32_t dirty = 0;
            PlainPair* previous = nullptr;
            for (int32_t i = 0; i < kObjects; ++i)
            {
                auto* pair = New<PlainPair>();
                dirty += pair->value != 0 || pair->next != nullptr;
                pair->value = value;
                pair->next = previous;
                previous = pair;
            }
            return dirty;
        });
    };
    EXPECT_EQ(allocate(-1), 0);
    CollectClean();
    const size_t liveAfterFirst = GCLiveObjectCount();
    EXPECT_EQ(allocate(-2), 0);
    CollectClean();
    EXPECT_LE(GCLiveObjectCount(), liveAfterFirst);
}

// A finaliser runs first, on the finaliser thread; the destructor when a later collection finds
// the object dead again.
TEST(QorvaxCollector, FinaliserRunsBeforeTheDestructorOfTheSameObject)
{
    TakeDestructions();
    GCHandle weak = MakeWeak([] {
        auto* object = New<FinalizedThenDestroyed>();
        object->id = 42;
        return object;
    });
    CollectClean();
    WaitForPendingFinalizers();
    std::vector<Destruction> log = TakeDestructions();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].finalized);
    EXPECT_EQ(log[0].id, 42);
    CollectClean();
    log = TakeDestructions();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].finalized);
    EXPECT_EQ(log[0].id, 42);
    EXPECT_FALSE(Alive(weak));
    GCHandleFree(weak);
}

TEST(QorvaxCollectorConcurrency, AttachedThreadsAllocateWhileOthersCollect)
{
    std::atomic<int> done{0};
    auto worker = [&] {
        ThreadAttach(GetRootDomain());
        for (int round = 0; round < 50; ++round)
        {
            Shape* head = nullptr;
            for (int i = 0; i < 100; ++i)
            {
                Shape* s = New<Shape>();
                s->id = i;
                s->next = head;
                head = s;
            }
            int count = 0;
            for (Shape* s = head; s; s = s->next)
                ++count;
            EXPECT_EQ(count, 100);
            if (round % 10 == 0)
                GCCollect();
            SafePoint();
        }
        ++done;
        ThreadDetach(ThreadCurrent());
    };
    std::thread a(worker), b(worker);
    BlockingRegion([&] {
        a.join();
        b.join();
    });
    EXPECT_EQ(done.load(), 2);
    EXPECT_EQ(ThreadCurrent() != nullptr, true);
}

} // namespace

namespace
{

struct Walked
{
    std::vector<Object*> seen;
    static void Batch(Object** objects, int32_t count, void* user)
    {
        auto* self = static_cast<Walked*>(user);
        self->seen.insert(self->seen.end(), objects, objects + count);
    }
};

TEST(QorvaxCollector, ReachabilityWalkReportsFilteredObjectsFromRootsAndStatics)
{
    Shape* root = New<Shape>();
    root->next = New<Square>();
    root->next->next = New<Shape>();
    Shape::s_Registry = New<Square>();
    static int s_Stops = 0, s_Starts = 0;
    Walked walked;
    LivenessState* state = LivenessBegin(ClassOf<Square>(), -1, &Walked::Batch, &walked, [] { ++s_Stops; },
                                         [] { ++s_Starts; });
    LivenessFromRoot(root, state);
    LivenessFromStatics(state);
    LivenessEnd(state);
    EXPECT_EQ(s_Stops, 1);
    EXPECT_EQ(s_Starts, 1);
    ASSERT_EQ(walked.seen.size(), 2u);
    EXPECT_EQ(walked.seen[0], root->next);
    EXPECT_EQ(walked.seen[1], Shape::s_Registry);
    Shape::s_Registry = nullptr;
}

TEST(QorvaxCollectorConcurrency, ThreadEndingWhileAttachedDoesNotBlockCollections)
{
    std::thread forgetful([] {
        ThreadAttach(GetRootDomain());
        New<Shape>();
    });
    BlockingRegion([&] { forgetful.join(); });
    uint64_t before = GCCollectionCount();
    GCCollect();
    EXPECT_EQ(GCCollectionCount(), before + 1);
}

} // namespace
