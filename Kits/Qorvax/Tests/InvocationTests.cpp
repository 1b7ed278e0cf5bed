#include "Kits/Qorvax/Tests/TestClasses.h"

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/HeldFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace
{

using namespace qorvax;
using namespace shapes;

// Managed code that calls native code that calls managed code that throws.
struct Thrower : Object
{
    static void C()
    {
        QORVAX_METHOD_FRAME(Thrower, "C");
        RaiseInvalidOperation("deep failure");
    }
    static void B()
    {
        QORVAX_METHOD_FRAME(Thrower, "B");
        C();
    }
    QORVAX_CLASS(Thrower, Object, "Tests.dll", "Shapes", "Thrower")
    {
        c.Method("B", &Thrower::B);
        c.Method("C", &Thrower::C);
    }
};

Exception* g_CaughtByNative = nullptr;
GCHandle g_CaughtHandle = 0;

void NativeCallsBack()
{
    Exception* exception = nullptr;
    Object* result = Invoke(ClassOf<Thrower>()->GetMethod("B"), nullptr, nullptr, &exception);
    EXPECT_EQ(result, nullptr);
    g_CaughtByNative = exception;
    g_CaughtHandle = GCHandleNew(exception);
}

struct Caller : Object
{
    static inline bool s_ContinuedAfterNative = false;
    static void A()
    {
        static InternalCall<void()> s_Native("Shapes.Caller::NativeCallsBack()");
        s_Native();
        s_ContinuedAfterNative = true;
    }
    QORVAX_CLASS(Caller, Object, "Tests.dll", "Shapes", "Caller") { c.Method("A", &Caller::A); }
};

TEST(QorvaxInvocation, ExceptionLandsInTheInnermostInvokeWithItsStackTrace)
{
    RegisterInternalCall("Shapes.Caller::NativeCallsBack", &NativeCallsBack);
    Exception* outer = nullptr;
    Invoke(ClassOf<Caller>()->GetMethod("A"), nullptr, nullptr, &outer);
    EXPECT_EQ(outer, nullptr);
    EXPECT_TRUE(Caller::s_ContinuedAfterNative);
    ASSERT_NE(g_CaughtByNative, nullptr);
    EXPECT_EQ(g_CaughtByNative->GetClass(), ClassOf<InvalidOperationException>());
    EXPECT_EQ(g_CaughtByNative->GetMessage(), "deep failure");
    std::string trace = g_CaughtByNative->GetStackTrace();
    size_t c = trace.find("Shapes.Thrower:C ()");
    size_t b = trace.find("Shapes.Thrower:B ()");
    size_t a = trace.find("Shapes.Caller:A ()");
    EXPECT_NE(c, std::string::npos) << trace;
    EXPECT_LT(c, b) << trace;
    EXPECT_LT(b, a) << trace;
    EXPECT_EQ(ManagedDepth(), 0);
    GCHandleFree(g_CaughtHandle);
}

TEST(QorvaxInvocation, ExceptionPropagatesWhenNoSlotIsGiven)
{
    try
    {
        Invoke(ClassOf<Thrower>()->GetMethod("C"), nullptr, nullptr, nullptr);
        FAIL() << "no exception";
    }
    catch (const ManagedException& e)
    {
        EXPECT_EQ(e.Get()->GetMessage(), "deep failure");
    }
    EXPECT_EQ(ManagedDepth(), 0);
}

// An enumerator whose step ends, yields itself, or fails in either call; each call records the
// stack it ran on.
struct SteppedEnumerator : Object
{
    enum Mode : int32_t
    {
        kEnds,
        kYieldsItself,
        kMoveNextRaises,
        kCurrentRaises
    };
    int32_t mode;
    int32_t currentCalls;
    static inline std::string s_MoveNextTrace;
    static inline std::string s_CurrentTrace;
    bool MoveNext()
    {
        s_MoveNextTrace = CurrentStackTrace();
        if (mode == kMoveNextRaises) RaiseInvalidOperation("move failure");
        return mode != kEnds;
    }
    Object* get_Current()
    {
        ++currentCalls;
        s_CurrentTrace = CurrentStackTrace();
        if (mode == kCurrentRaises) RaiseInvalidOperation("current failure");
        return this;
    }
    QORVAX_CLASS(SteppedEnumerator, Object, "Tests.dll", "Shapes", "SteppedEnumerator")
    {
        c.Field("mode", &SteppedEnumerator::mode);
        c.Field("currentCalls", &SteppedEnumerator::currentCalls);
        c.Method("MoveNext", &SteppedEnumerator::MoveNext);
        c.Method("get_Current", &SteppedEnumerator::get_Current);
    }
};

bool AnswerFlag(void* flag)
{
    return *static_cast<bool*>(flag);
}

// The step through a held frame must be indistinguishable from InvokeMoveNext's own: the same
// answers, the same exceptions and the same traces, with the frame idle again afterwards.
TEST(QorvaxInvocation, EnumeratorStepAnswersCurrentOnlyAfterMoveNextAndCatchesEitherFailure)
{
    struct Case
    {
        SteppedEnumerator::Mode mode;
        bool proceed; // the caller still wants Current after MoveNext
        bool more;
        bool yieldsItself;
        int32_t currentCalls;
        const char* failure; // null: nothing raised
    };
    const Case cases[] = {
        {SteppedEnumerator::kEnds, true, false, false, 0, nullptr},
        {SteppedEnumerator::kYieldsItself, true, true, true, 1, nullptr},
        {SteppedEnumerator::kYieldsItself, false, true, false, 0, nullptr},
        {SteppedEnumerator::kMoveNextRaises, true, false, false, 0, "move failure"},
        {SteppedEnumerator::kCurrentRaises, true, false, false, 1, "current failure"},
    };
    const Method* moveNext = ClassOf<SteppedEnumerator>()->GetMethod("MoveNext");
    const Method* current = ClassOf<SteppedEnumerator>()->GetMethod("get_Current");
    for (const Case& c : cases)
    {
        std::string traces[2][3]; // per way: MoveNext's, Current's, the exception's
        for (bool held : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.mode << (c.proceed ? "" : ", given up after MoveNext")
                                            << (held ? ", held frame" : ""));
            SteppedEnumerator* enumerator = New<SteppedEnumerator>();
            enumerator->mode = c.mode;
            SteppedEnumerator::s_CurrentTrace.clear();
            bool more = !c.more;
            Exception* raised = reinterpret_cast<Exception*>(enumerator); // a stale slot is cleared
            bool proceed = c.proceed;
            const int32_t token = held ? HoldFrame() : -1;
            Object* value = held ? InvokeMoveNextInHeldFrame(moveNext, current, CurrentFieldOffset(enumerator, current),
                                                             enumerator, &AnswerFlag, &proceed, &more, &raised)
                                 : InvokeMoveNext(moveNext, current, enumerator, &AnswerFlag, &proceed, &more, &raised);
            EXPECT_EQ(ManagedDepth(), 0) << "the step's frame is gone or idle";
            if (held)
                ReleaseHeldFrame(token);
            EXPECT_EQ(more, c.more);
            EXPECT_EQ(value, c.yieldsItself ? static_cast<Object*>(enumerator) : nullptr);
            EXPECT_EQ(enumerator->currentCalls, c.currentCalls);
            if (c.failure != nullptr)
            {
                ASSERT_NE(raised, nullptr);
                EXPECT_EQ(raised->GetMessage(), c.failure);
            }
            else
            {
                EXPECT_EQ(raised, nullptr);
            }
            EXPECT_NE(SteppedEnumerator::s_MoveNextTrace.find("Shapes.SteppedEnumerator:MoveNext ()"),
                      std::string::npos)
                << SteppedEnumerator::s_MoveNextTrace;
            if (c.currentCalls != 0)
            {
                // Current runs in its own name, not under MoveNext.
                EXPECT_NE(SteppedEnumerator::s_CurrentTrace.find("Shapes.SteppedEnumerator:get_Current ()"),
                          std::string::npos)
                    << SteppedEnumerator::s_CurrentTrace;
                EXPECT_EQ(SteppedEnumerator::s_CurrentTrace.find("MoveNext"), std::string::npos)
                    << SteppedEnumerator::s_CurrentTrace;
            }
            traces[held][0] = SteppedEnumerator::s_MoveNextTrace;
            traces[held][1] = SteppedEnumerator::s_CurrentTrace;
            traces[held][2] = raised != nullptr ? raised->GetStackTrace() : "";
        }
        for (int trace = 0; trace < 3; ++trace)
            EXPECT_EQ(traces[true][trace], traces[false][trace]) << "trace " << trace << " of mode " << c.mode;
    }
}

TEST(QorvaxInternalCalls, MissingCallRaisesWithFullSignatureAndCachesNothing)
{
    static InternalCall<int32_t(int32_t)> s_Call("Shapes.Late::Triple(System.Int32)");
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            s_Call(1);
            FAIL() << "no exception";
        }
        catch (const ManagedException& e)
        {
            EXPECT_EQ(e.Get()->GetClass(), ClassOf<MissingMethodException>());
            EXPECT_EQ(e.Get()->GetMessage(), "Shapes.Late::Triple(System.Int32)");
        }
        EXPECT_FALSE(s_Call.IsBound());
    }
    RegisterInternalCall("Shapes.Late::Triple", +[](int32_t v) { return v * 3; });
    EXPECT_EQ(s_Call(5), 15);
    EXPECT_TRUE(s_Call.IsBound());
}

TEST(QorvaxInternalCalls, FullSignatureFallsBackToTheShortName)
{
    auto first = +[]() { return 1; };
    auto second = +[]() { return 2; };
    RegisterInternalCall("X::M", first);
    EXPECT_EQ(ResolveInternalCall("X::M(a,b)"), reinterpret_cast<const void*>(first));
    EXPECT_EQ(ResolveInternalCall("X::M"), reinterpret_cast<const void*>(first));
    EXPECT_EQ(ResolveInternalCall("X::N(a,b)"), nullptr);
    RegisterInternalCall("X::M", second);
    EXPECT_EQ(ResolveInternalCall("X::M(a,b)"), reinterpret_cast<const void*>(second));
    // An exact full-signature registration wins over the short name.
    RegisterInternalCall("X::M(a,b)", first);
    EXPECT_EQ(ResolveInternalCall("X::M(a,b)"), reinterpret_cast<const void*>(first));
}

TEST(QorvaxInvocation, ArgumentPointersAndBoxedResults)
{
    Shape* shape = New<Shape>();
    int32_t value = 21;
    void* args[] = {&value};
    Exception* exception = nullptr;
    Object* result = Invoke(ClassOf<Shape>()->GetMethod("Twice"), shape, args, &exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(result->GetClass(), ClassOf<int32_t>());
    EXPECT_EQ(UnboxValue<int32_t>(result), 42);

    // A value-type result of a static method comes back boxed.
    float x = 1.5f, y = 2.0f;
    void* pointArgs[] = {&x, &y};
    result = Invoke(ClassOf<Shape>()->GetMethod("MakePoint"), nullptr, pointArgs, &exception);
    ASSERT_EQ(result->GetClass(), ClassOf<Point>());
    Point p = UnboxValue<Point>(result);
    EXPECT_EQ(p.x, 1.5f);

    // An instance method of a value type runs on unboxed data.
    result = Invoke(ClassOf<Point>()->GetMethod("Length"), &p, nullptr, &exception);
    EXPECT_EQ(UnboxValue<float>(result), 3.5f);
    result = Invoke(ClassOf<Point>()->GetMethod("Length"), Unbox(Box(ClassOf<Point>(), &p)), nullptr, &exception);
    EXPECT_EQ(UnboxValue<float>(result), 3.5f);

    // A null target of an instance method is a NullReferenceException at the boundary.
    result = Invoke(ClassOf<Shape>()->GetMethod("Twice"), nullptr, args, &exception);
    EXPECT_EQ(result, nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetClass(), ClassOf<NullReferenceException>());
}

// Implements IShape at another offset than Square does (no base fields before the interface).
class Triangle : public Object, public IShape
{
public:
    int32_t Sides() override { return 3; }
    static int32_t CountSides(IShape* shape) { return shape->Sides(); }
    static IShape* Same(IShape* shape) { return shape; }
    static bool IsTriangle(IShape* shape) { return shape->Sides() == 3; }
    static double Half(double value) { return value / 2; }
    static int64_t Wide(int32_t value) { return int64_t(value) << 33; }
    static void Nothing() {}
    static bool Fails()
    {
        RaiseInvalidOperation("no answer");
        return true;
    }
    QORVAX_CLASS(Triangle, Object, "Tests.dll", "Shapes", "Triangle")
    {
        c.Implements(type<IShape>);
        c.Method("CountSides", &Triangle::CountSides);
        c.Method("Same", &Triangle::Same);
        c.Method("IsTriangle", &Triangle::IsTriangle);
        c.Method("Half", &Triangle::Half);
        c.Method("Wide", &Triangle::Wide);
        c.Method("Nothing", &Triangle::Nothing);
        c.Method("Fails", &Triangle::Fails);
    }
};

TEST(QorvaxInvocation, InterfaceCallsAlternatingBetweenLayoutsReachEachObject)
{
    // Interface targets, arguments and results cross between the object and its interface part,
    // whose offset differs per class: alternating classes must never reuse another's offset.
    Object* square = New<Square>();
    Object* triangle = New<Triangle>();
    const Method* sides = ClassOf<IShape>()->GetMethod("Sides");
    const Method* count = ClassOf<Triangle>()->GetMethod("CountSides");
    const Method* same = ClassOf<Triangle>()->GetMethod("Same");
    for (int round = 0; round < 2; ++round)
        for (Object* shape : {square, triangle, square})
        {
            const int32_t expected = shape == square ? 4 : 3;
            Exception* exception = nullptr;
            EXPECT_EQ(UnboxValue<int32_t>(Invoke(sides, shape, nullptr, &exception)), expected);
            void* args[] = {shape};
            EXPECT_EQ(UnboxValue<int32_t>(Invoke(count, nullptr, args, &exception)), expected);
            EXPECT_EQ(Invoke(same, nullptr, args, &exception), shape);
            EXPECT_EQ(exception, nullptr);
        }
    // An object without the interface is still refused at the boundary.
    Exception* exception = nullptr;
    EXPECT_EQ(Invoke(sides, New<Shape>(), nullptr, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetClass(), ClassOf<NullReferenceException>());
}

// Shape at the start, IShape after Shape's fields: a member reached through IShape needs its
// this-adjustment kept when the call is made from the object.
class Pentagon : public Shape, public IShape
{
public:
    int32_t Sides() override { return 5; }
    String* Describe() override { return StringNew("pentagon"); }
    int32_t Thrice(int32_t value) { return value * 3 + id; }
    QORVAX_CLASS(Pentagon, Shape, "Tests.dll", "Shapes", "Pentagon")
    {
        c.Implements(type<IShape>);
        c.Method("Thrice", &Pentagon::Thrice);
        c.Method("SidesThroughInterface", &IShape::Sides);
    }
};

TEST(QorvaxInvocation, MembersOfOneSignatureCallTheirOwnFunctionOnTheirOwnPart)
{
    Pentagon* pentagon = New<Pentagon>();
    pentagon->id = 100;
    Exception* exception = nullptr;
    int32_t value = 7;
    void* args[] = {&value};
    struct Case
    {
        Class* klass;
        const char* method;
        int32_t expected;
    };
    // Twice and Thrice, and Sides on either class, share a signature; each call still reaches its
    // own function, with `this` at the part of the object that function belongs to.
    const Case cases[] = {{ClassOf<Shape>(), "Twice", 14},
                          {ClassOf<Pentagon>(), "Thrice", 121},
                          {ClassOf<Pentagon>(), "SidesThroughInterface", 5},
                          {ClassOf<IShape>(), "Sides", 5}};
    for (const Case& call : cases)
    {
        SCOPED_TRACE(call.method);
        Object* result = Invoke(call.klass->GetMethod(call.method), pentagon, args, &exception);
        ASSERT_EQ(exception, nullptr);
        EXPECT_EQ(UnboxValue<int32_t>(result), call.expected);
        int32_t unboxed = 0;
        ASSERT_TRUE(InvokeValue(call.klass->GetMethod(call.method), pentagon, args, &unboxed, &exception));
        EXPECT_EQ(unboxed, call.expected);
    }
    // A virtual method declared on the base runs the override of the object's class.
    for (auto [target, expected] : {std::pair<Object*, const char*>{pentagon, "pentagon"}, {New<Square>(), "square"},
                                    {New<Shape>(), "shape"}})
    {
        Object* text = Invoke(ClassOf<Shape>()->GetMethod("Describe"), target, nullptr, &exception);
        ASSERT_EQ(exception, nullptr);
        EXPECT_EQ(StringToUTF8(static_cast<String*>(text)), expected);
    }
}

TEST(QorvaxInvocation, PrimitiveResultsWithoutBoxing)
{
    Object* square = New<Square>();
    Object* triangle = New<Triangle>();
    Shape* shape = New<Shape>();
    int32_t seven = 7;
    double three = 3.0;
    void* squareArg[] = {square};
    void* triangleArg[] = {triangle};
    void* sevenArg[] = {&seven};
    void* threeArg[] = {&three};
    struct Case
    {
        const char* name;
        const Method* method;
        void* target;
        void** args;
        size_t size;
        uint64_t bits; // the expected value's bytes
    };
    auto bitsOf = [](auto value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof value);
        return bits;
    };
    const Case cases[] = {
        {"bool true", ClassOf<Triangle>()->GetMethod("IsTriangle"), nullptr, triangleArg, 1, 1},
        {"bool false", ClassOf<Triangle>()->GetMethod("IsTriangle"), nullptr, squareArg, 1, 0},
        {"instance int", ClassOf<Shape>()->GetMethod("Twice"), shape, sevenArg, 4, 14},
        {"interface int", ClassOf<IShape>()->GetMethod("Sides"), square, nullptr, 4, 4},
        {"double", ClassOf<Triangle>()->GetMethod("Half"), nullptr, threeArg, 8, bitsOf(1.5)},
        {"int64", ClassOf<Triangle>()->GetMethod("Wide"), nullptr, sevenArg, 8, uint64_t(7) << 33},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.method, nullptr);
        alignas(16) unsigned char result[16];
        std::memset(result, 0xcd, sizeof result);
        Exception* exception = nullptr;
        ASSERT_TRUE(InvokeValue(c.method, c.target, c.args, result, &exception));
        EXPECT_EQ(exception, nullptr);
        uint64_t bits = 0;
        std::memcpy(&bits, result, c.size);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(result[c.size], 0xcd) << "wrote past the value";
    }

    // A reference result, a void method and an exception store nothing.
    alignas(16) unsigned char result[16] = {};
    Exception* exception = nullptr;
    EXPECT_FALSE(InvokeValue(ClassOf<Shape>()->GetMethod("Describe"), shape, nullptr, result, &exception));
    EXPECT_FALSE(InvokeValue(ClassOf<Triangle>()->GetMethod("Nothing"), nullptr, nullptr, result, &exception));
    EXPECT_EQ(exception, nullptr);
    EXPECT_FALSE(InvokeValue(ClassOf<Triangle>()->GetMethod("Fails"), nullptr, nullptr, result, &exception));
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetMessage(), "no answer");
    EXPECT_EQ(ManagedDepth(), 0);
    // Without an exception slot the exception propagates, as from Invoke.
    EXPECT_THROW(InvokeValue(ClassOf<Triangle>()->GetMethod("Fails"), nullptr, nullptr, result, nullptr),
                 ManagedException);
    EXPECT_EQ(ManagedDepth(), 0);
}

TEST(QorvaxInvocation, ExceptionsByNameAndCasts)
{
    Exception* e = ExceptionFromName(GetCorlibImage(), "System", "ArgumentException", "bad value");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetMessage(), "bad value");
    EXPECT_TRUE(e->GetClass()->IsSubclassOf(ClassOf<SystemException>()));
    EXPECT_EQ(ExceptionFromName(GetCorlibImage(), "System", "String", "not an exception"), nullptr);
    EXPECT_EQ(ExceptionFromName(GetCorlibImage(), "System", "NoSuchException", ""), nullptr);

    int32_t seven = 7;
    Object* boxed = Box(ClassOf<int32_t>(), &seven);
    EXPECT_EQ(*static_cast<int32_t*>(Unbox(boxed)), 7);
    EXPECT_EQ(static_cast<char*>(Unbox(boxed)) - reinterpret_cast<char*>(boxed), ptrdiff_t(kObjectHeaderSize));
    EXPECT_THROW(UnboxValue<float>(boxed), ManagedException);
    EXPECT_THROW(DownCast<Shape>(boxed), ManagedException);
    EXPECT_EQ(DownCast<Shape>(nullptr), nullptr);
    EXPECT_EQ(StringToUTF8(boxed->ToString()), "7");
    Layer layers = static_cast<Layer>(3);
    EXPECT_EQ(StringToUTF8(BoxValue(layers)->ToString()), "Ground, Water");
    EXPECT_TRUE(BoxValue(seven)->Equals(BoxValue(seven)));
}

TEST(QorvaxStrings, Utf16AndUtf8Conversion)
{
    EXPECT_EQ(StringToUTF8(nullptr), "");
    EXPECT_EQ(StringToUTF8(StringNew("")), "");
    String* text = StringNew("a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(text->GetLength(), 4); // a, e-acute, and a surrogate pair
    EXPECT_EQ(text->GetChars()[2], u'\xD83D');
    EXPECT_EQ(StringToUTF8(text), "a\xC3\xA9\xF0\x9F\x98\x80");
    const char16_t lone[] = {u'x', 0xD800, u'y'};
    EXPECT_EQ(Utf16ToUtf8(std::u16string_view(lone, 3)), "x\xED\xA0\x80y");
    EXPECT_EQ(reinterpret_cast<const char*>(text->GetChars()) - reinterpret_cast<const char*>(text),
              ptrdiff_t(kStringCharsOffset));
    EXPECT_EQ(text->GetChars()[4], 0);
}

TEST(QorvaxStrings, OneOtherCharacterAnywhereInShortTextIsDecoded)
{
    // Plain text is widened a word at a time; a single two-byte character at any place must still
    // be decoded, not widened byte by byte.
    for (size_t length = 1; length <= 20; ++length)
        for (size_t at = 0; at < length; ++at)
        {
            SCOPED_TRACE(std::to_string(length) + " at " + std::to_string(at));
            std::string utf8(length - 1, 'a');
            utf8.insert(at, "\xC3\xA9");
            String* text = StringNewLength(utf8.data(), utf8.size());
            EXPECT_EQ(text->GetLength(), int32_t(length));
            EXPECT_EQ(text->GetChars()[at], u'\xE9');
            EXPECT_EQ(StringToUTF8(text), utf8);
        }
    String* plain = StringNewLength("abcdefghijklmnopq", 17);
    EXPECT_EQ(plain->GetLength(), 17);
    EXPECT_EQ(StringToUTF8(plain), "abcdefghijklmnopq");
}

TEST(QorvaxArrays, ZeroedWithHeaderAndBoundsChecks)
{
    Array<int64_t>* numbers = NewArray<int64_t>(5);
    EXPECT_EQ(numbers->Length(), 5);
    for (int64_t n : *numbers)
        EXPECT_EQ(n, 0);
    EXPECT_EQ(static_cast<char*>(numbers->ElementAddress(0, 8)) - reinterpret_cast<char*>(numbers),
              ptrdiff_t(kArrayHeaderSize));
    EXPECT_EQ(numbers->GetClass()->GetElementClass(), ClassOf<int64_t>());
    EXPECT_THROW((*numbers)[5], ManagedException);
    EXPECT_THROW((*numbers)[-1], ManagedException);
    EXPECT_THROW(NewArray<int32_t>(-1), ManagedException);
    EXPECT_EQ(ArrayLength(nullptr), 0u);
    ArrayBase* byClass = ArrayNew(ClassOf<Point>(), 3);
    EXPECT_EQ(byClass->GetClass()->GetArrayElementSize(), int32_t(sizeof(Point)));
}

} // namespace

namespace
{

using namespace qorvax;

// An exception class of another image, raised by a constructor.
class GameError : public Exception
{
    QORVAX_CLASS(GameError, Exception, "Tests.dll", "Shapes", "GameError") {}
};

struct FailingCtor : Object
{
    void ctor() { Raise(ExceptionFromName(AssemblyGetImage(AssemblyOpen(GetRootDomain(), "Tests")), "Shapes",
                                          "GameError", "no default state")); }
    QORVAX_CLASS(FailingCtor, Object, "Tests.dll", "Shapes", "FailingCtor") { c.Constructor(&FailingCtor::ctor); }
};

TEST(QorvaxInvocation, DefaultConstructorCapturedOrPropagated)
{
    ClassOf<GameError>();
    Object* object = ObjectNew(ClassOf<FailingCtor>());
    Exception* exception = nullptr;
    ObjectInit(object, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetClass(), ClassOf<GameError>());
    EXPECT_EQ(exception->GetMessage(), "no default state");
    EXPECT_NE(exception->GetStackTrace().find("Shapes.FailingCtor:.ctor ()"), std::string::npos);
    EXPECT_THROW(ObjectInit(object), ManagedException);
    EXPECT_EQ(ManagedDepth(), 0);
}

// Invoke and InvokeInHeldFrame must be indistinguishable to the code they call.
TEST(QorvaxHeldFrame, CallsThroughItMatchInvokeAndItIsInvisibleWhileIdle)
{
    const Method* c = ClassOf<Thrower>()->GetMethod("C");
    Exception* own = nullptr;
    Invoke(c, nullptr, nullptr, &own);
    ASSERT_NE(own, nullptr);
    GCHandle ownHandle = GCHandleNew(own);

    const int32_t token = HoldFrame();
    EXPECT_EQ(ManagedDepth(), 0);
    EXPECT_EQ(CurrentStackTrace(), "");
    EXPECT_TRUE(CurrentStackFrames().empty());
    // Outside managed code while idle: a collection asked for runs at once.
    const uint64_t collections = GCCollectionCount();
    GCCollect();
    EXPECT_EQ(GCCollectionCount(), collections + 1);

    Exception* held = nullptr;
    EXPECT_EQ(InvokeInHeldFrame(c, nullptr, nullptr, &held), nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetClass(), own->GetClass());
    EXPECT_EQ(held->GetMessage(), own->GetMessage());
    EXPECT_EQ(held->GetStackTrace(), own->GetStackTrace());
    EXPECT_EQ(ManagedDepth(), 0);
    // Without a slot the exception propagates and leaves the frame idle for the next call.
    EXPECT_THROW(InvokeInHeldFrame(c, nullptr, nullptr, nullptr), ManagedException);
    EXPECT_EQ(ManagedDepth(), 0);

    // A call from inside a held call: its own frame, above the held one.
    RegisterInternalCall("Shapes.Caller::NativeCallsBack", &NativeCallsBack);
    g_CaughtByNative = nullptr;
    Exception* outer = nullptr;
    InvokeInHeldFrame(ClassOf<Caller>()->GetMethod("A"), nullptr, nullptr, &outer);
    EXPECT_EQ(outer, nullptr);
    ASSERT_NE(g_CaughtByNative, nullptr);
    const std::string trace = g_CaughtByNative->GetStackTrace();
    // B is invoked (its frame) and names itself (a second one).
    EXPECT_EQ(trace, "  at Shapes.Thrower:C ()\n  at Shapes.Thrower:B ()\n  at Shapes.Thrower:B ()\n  at Shapes.Caller:A ()\n")
        << trace;
    GCHandleFree(g_CaughtHandle);
    ReleaseHeldFrame(token);
    EXPECT_EQ(ManagedDepth(), 0);
    GCHandleFree(ownHandle);
}

// Managed code that, from inside a held call, asks for the held frame again.
struct HeldReentrant : Object
{
    static inline std::string s_Trace;
    static void Outer()
    {
        Exception* exception = nullptr;
        InvokeInHeldFrame(ClassOf<Thrower>()->GetMethod("C"), nullptr, nullptr, &exception);
        s_Trace = exception ? exception->GetStackTrace() : "";
    }
    QORVAX_CLASS(HeldReentrant, Object, "Tests.dll", "Shapes", "HeldReentrant") { c.Method("Outer", &HeldReentrant::Outer); }
};

TEST(QorvaxHeldFrame, HoldsNestAndACoveredOrBusyFrameIsNotReused)
{
    // C names itself below the frame its call gets.
    const std::string cFrames = "  at Shapes.Thrower:C ()\n  at Shapes.Thrower:C ()\n";
    const Method* c = ClassOf<Thrower>()->GetMethod("C");
    const int32_t outer = HoldFrame();
    const int32_t inner = HoldFrame();
    for (bool covered : {false, true})
    {
        SCOPED_TRACE(covered ? "covered" : "innermost");
        std::optional<ManagedFrame> cover;
        if (covered)
            cover.emplace("Shapes.Cover:Native ()");
        Exception* exception = nullptr;
        InvokeInHeldFrame(c, nullptr, nullptr, &exception);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->GetStackTrace(), covered ? cFrames + "  at Shapes.Cover:Native ()\n" : cFrames);
        EXPECT_EQ(ManagedDepth(), covered ? 1 : 0);
    }
    ReleaseHeldFrame(inner);
    EXPECT_EQ(ManagedDepth(), 0);
    // The outer hold is the held frame again; a call from inside it gets a frame of its own.
    Exception* exception = nullptr;
    InvokeInHeldFrame(ClassOf<HeldReentrant>()->GetMethod("Outer"), nullptr, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(HeldReentrant::s_Trace, cFrames + "  at Shapes.HeldReentrant:Outer ()\n");
    ReleaseHeldFrame(outer);
    EXPECT_EQ(ManagedDepth(), 0);
    EXPECT_EQ(CurrentStackTrace(), "");
}

} // namespace
