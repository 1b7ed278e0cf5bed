#include "Kits/Qorvax/Tests/TestClasses.h"

#include <gtest/gtest.h>

namespace shapes
{
Shape* Shape::s_Registry = nullptr;
}

namespace
{

using namespace qorvax;
using namespace shapes;

Image* TestImage()
{
    ClassOf<Square>();
    ClassOf<Corner>();
    return AssemblyGetImage(AssemblyOpen(GetRootDomain(), "Tests"));
}

struct ClassCase
{
    const char* name;
    Class* (*get)();
    const char* parent;
    uint32_t flagsSet;
    bool valueType;
    const char* enumBase;
    int32_t instanceSize;
    int32_t elementSize;
};

TEST(QorvaxMetadata, ClassHierarchyTable)
{
    const ClassCase cases[] = {
        {"Shape", [] { return ClassOf<Shape>(); }, "Object", kTypeSerializable, false, nullptr,
         int32_t(sizeof(Shape)), 8},
        {"Square", [] { return ClassOf<Square>(); }, "Shape", 0, false, nullptr, int32_t(sizeof(Square)), 8},
        {"IShape", [] { return ClassOf<IShape>(); }, nullptr, kTypeInterface | kTypeAbstract, false, nullptr, 0, 8},
        {"Corner", [] { return ClassOf<Corner>(); }, "Object", kTypeNestedPublic, false, nullptr,
         int32_t(sizeof(Corner)), 8},
        {"Point", [] { return ClassOf<Point>(); }, "ValueType", kTypeSerializable, true, nullptr,
         int32_t(kObjectHeaderSize + sizeof(Point)), int32_t(sizeof(Point))},
        {"Tint", [] { return ClassOf<Tint>(); }, "Enum", 0, true, "Byte", int32_t(kObjectHeaderSize + 1), 1},
        {"Layer", [] { return ClassOf<Layer>(); }, "Enum", 0, true, "Int32", int32_t(kObjectHeaderSize + 4), 4},
        {"Distance", [] { return ClassOf<Distance>(); }, "Enum", 0, true, "Int64", int32_t(kObjectHeaderSize + 8), 8},
        {"Holder`1", [] { return ClassOf<Holder<int32_t>>(); }, "Object", 0, false, nullptr,
         int32_t(sizeof(Holder<int32_t>)), 8},
    };
    for (const ClassCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Class* k = c.get();
        EXPECT_EQ(k->GetName(), c.name);
        if (c.parent)
            EXPECT_EQ(k->GetParent()->GetName(), c.parent);
        else
            EXPECT_EQ(k->GetParent(), nullptr);
        EXPECT_EQ(k->GetFlags() & c.flagsSet, c.flagsSet);
        EXPECT_EQ(k->IsValueType(), c.valueType);
        EXPECT_EQ(k->IsEnum(), c.enumBase != nullptr);
        if (c.enumBase)
            EXPECT_EQ(k->GetEnumBaseType()->GetName(), c.enumBase);
        else
            EXPECT_EQ(k->GetEnumBaseType(), nullptr);
        EXPECT_EQ(k->GetInstanceSize(), c.instanceSize);
        EXPECT_EQ(k->GetElementSize(), c.elementSize);
    }
}

TEST(QorvaxMetadata, LookupByNameNestedAndGeneric)
{
    Image* image = TestImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FindClass(image, "Shapes", "Shape"), ClassOf<Shape>());
    EXPECT_EQ(FindClass(image, "Shapes", "Square/Corner"), ClassOf<Corner>());
    EXPECT_EQ(ClassOf<Corner>()->GetDeclaringType(), ClassOf<Square>());
    EXPECT_EQ(FindClass(image, "Shapes", "Missing"), nullptr);
    EXPECT_EQ(AssemblyOpen(GetRootDomain(), "Tests.dll"), AssemblyOpen(GetRootDomain(), "Tests"));
    EXPECT_EQ(AssemblyOpen(GetRootDomain(), "Nope"), nullptr);

    Class* ints = ClassOf<Holder<int32_t>>();
    Class* strings = ClassOf<Holder<String*>>();
    EXPECT_NE(ints, strings);
    EXPECT_TRUE(ints->IsGenericInstance());
    EXPECT_FALSE(ints->IsGenericDefinition());
    Class* definition = FindClass(image, "Shapes", "Holder`1");
    ASSERT_NE(definition, nullptr);
    EXPECT_TRUE(definition->IsGenericDefinition());
    EXPECT_EQ(ints->GetGenericDefinition(), definition);
    EXPECT_EQ(strings->GetGenericDefinition(), definition);
    EXPECT_EQ(ints->GetGenericArguments().at(0), ClassOf<int32_t>());
    EXPECT_EQ(ClassOf<Holder<int32_t>>()->GetType()->code, ElementType::GenericInst);
    EXPECT_EQ(ClassOf<IntHolder>()->GetType()->code, ElementType::Class);
    EXPECT_FALSE(ClassOf<IntHolder>()->IsGenericInstance());
    EXPECT_EQ(ClassOf<IntHolder>()->GetParent(), ints);
    EXPECT_EQ(FindClass(GetCorlibImage(), "System", "Int32"), ClassOf<int32_t>());
}

TEST(QorvaxMetadata, FieldOffsetsCountTheHeader)
{
    Class* shape = ClassOf<Shape>();
    Shape probe;
    auto offset = [&](const void* member) {
        return static_cast<int32_t>(static_cast<const char*>(member) - reinterpret_cast<const char*>(&probe));
    };
    EXPECT_EQ(shape->GetField("id")->GetOffset(), offset(&probe.id));
    EXPECT_EQ(shape->GetField("id")->GetOffset(), int32_t(kObjectHeaderSize));
    EXPECT_EQ(shape->GetField("origin")->GetOffset(), offset(&probe.origin));
    EXPECT_EQ(shape->GetField("next")->GetOffset(), offset(&probe.next));
    // Base fields are found through the subclass, with the same offsets.
    EXPECT_EQ(ClassOf<Square>()->GetField("id"), shape->GetField("id"));
    EXPECT_GT(ClassOf<Square>()->GetField("side")->GetOffset(), shape->GetField("next")->GetOffset());

    // Value-type fields count the header too: data starts kObjectHeaderSize into a boxed value.
    Class* point = ClassOf<Point>();
    EXPECT_EQ(point->GetField("x")->GetOffset(), int32_t(kObjectHeaderSize));
    EXPECT_EQ(point->GetField("label")->GetOffset(), int32_t(kObjectHeaderSize + offsetof(Point, label)));

    const Field* next = shape->GetField("next");
    ASSERT_EQ(next->GetAttributes().size(), 1u);
    auto* renamed = static_cast<RenamedFrom*>(AttributeInstance(next->GetAttributes()[0]));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(StringToUTF8(renamed->oldName), "link");
    EXPECT_TRUE(next->HasAttribute(ClassOf<Attribute>()));

    const Field* tint = shape->GetField("tint");
    EXPECT_FALSE(tint->IsPublic());
    EXPECT_TRUE(tint->HasAttribute(ClassOf<NonSerializedAttribute>()));
    EXPECT_TRUE(shape->GetField("id")->IsPublic());
    EXPECT_TRUE(shape->GetField("s_Registry")->IsStatic());
    // Declaration order.
    std::vector<std::string> names;
    for (Field* f : shape->GetFields())
        names.push_back(f->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"id", "origin", "tint", "next", "s_Registry"}));
}

TEST(QorvaxMetadata, ElementTypeCodesAndSizes)
{
    struct Case
    {
        const Type* type;
        ElementType code;
        int32_t size;
    };
    const Case cases[] = {
        {TypeOf<bool>(), ElementType::Boolean, 1},     {TypeOf<char16_t>(), ElementType::Char, 2},
        {TypeOf<int8_t>(), ElementType::I1, 1},        {TypeOf<uint8_t>(), ElementType::U1, 1},
        {TypeOf<int16_t>(), ElementType::I2, 2},       {TypeOf<uint16_t>(), ElementType::U2, 2},
        {TypeOf<int32_t>(), ElementType::I4, 4},       {TypeOf<uint32_t>(), ElementType::U4, 4},
        {TypeOf<int64_t>(), ElementType::I8, 8},       {TypeOf<uint64_t>(), ElementType::U8, 8},
        {TypeOf<float>(), ElementType::R4, 4},         {TypeOf<double>(), ElementType::R8, 8},
        {TypeOf<String*>(), ElementType::String, 8},   {TypeOf<Object*>(), ElementType::Object, 8},
        {TypeOf<Shape*>(), ElementType::Class, 8},     {TypeOf<Point>(), ElementType::ValueType, int32_t(sizeof(Point))},
        {TypeOf<Tint>(), ElementType::ValueType, 1},   {TypeOf<Array<int32_t>*>(), ElementType::SzArray, 8},
        {TypeOf<IntPtr>(), ElementType::I, 8},         {TypeOf<void>(), ElementType::Void, 0},
        {TypeOf<int32_t&>(), ElementType::I4, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(TypeName(*c.type));
        EXPECT_EQ(c.type->code, c.code);
        EXPECT_EQ(ElementSizeOf(*c.type), c.size);
    }
    EXPECT_EQ(ClassOf<Point>()->GetArrayClass()->GetArrayElementSize(), int32_t(sizeof(Point)));
    EXPECT_EQ(ClassOf<Shape>()->GetArrayClass()->GetElementClass(), ClassOf<Shape>());
    EXPECT_EQ(TypeName(*TypeOf<Array<Shape*>*>()), "Shapes.Shape[]");
}

TEST(QorvaxMetadata, SubclassAgainstDirectParent)
{
    Class* square = ClassOf<Square>();
    EXPECT_TRUE(square->IsSubclassOf(square));
    EXPECT_TRUE(square->IsSubclassOf(ClassOf<Shape>()));
    EXPECT_TRUE(square->IsSubclassOf(ClassOf<IShape>()));
    EXPECT_TRUE(square->IsSubclassOf(ClassOf<Object>()));
    EXPECT_FALSE(ClassOf<Shape>()->IsSubclassOf(square));
    EXPECT_FALSE(ClassOf<Shape>()->IsSubclassOf(ClassOf<IShape>()));
    EXPECT_TRUE(square->HasParent(ClassOf<Shape>()));
    EXPECT_TRUE(square->HasParent(square));
    EXPECT_FALSE(square->HasParent(ClassOf<IShape>()));
    EXPECT_TRUE(ClassOf<Layer>()->HasAttribute(ClassOf<FlagsAttribute>()));
    EXPECT_TRUE(ClassOf<Tint>()->IsSubclassOf(ClassOf<Enum>()));
}

// Two levels below the class that implements the interface.
class TiledSquare : public Square
{
public:
    QORVAX_CLASS(TiledSquare, Square, "Tests.dll", "Shapes", "TiledSquare") {}
};

TEST(QorvaxMetadata, SubclassThroughSeveralLevels)
{
    struct Case
    {
        Class* klass;
        const Class* other;
        bool subclass;
    };
    const Case cases[] = {
        {ClassOf<TiledSquare>(), ClassOf<TiledSquare>(), true},
        {ClassOf<TiledSquare>(), ClassOf<Square>(), true},
        {ClassOf<TiledSquare>(), ClassOf<Shape>(), true},
        {ClassOf<TiledSquare>(), ClassOf<Object>(), true},
        // The interface is declared by the base only.
        {ClassOf<TiledSquare>(), ClassOf<IShape>(), true},
        {ClassOf<TiledSquare>(), ClassOf<Corner>(), false},
        {ClassOf<TiledSquare>(), nullptr, false},
        {ClassOf<Square>(), ClassOf<TiledSquare>(), false},
        {ClassOf<IShape>(), ClassOf<IShape>(), true},
        {ClassOf<Shape>(), ClassOf<IShape>(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.klass->IsSubclassOf(c.other), c.subclass)
            << c.klass->GetName() << " against " << (c.other ? c.other->GetName() : "null");
}

TEST(QorvaxMetadata, MethodsAndVirtualOverride)
{
    Class* shape = ClassOf<Shape>();
    Method* twice = shape->GetMethod("Twice");
    ASSERT_NE(twice, nullptr);
    EXPECT_TRUE(twice->IsInstance());
    EXPECT_EQ(twice->GetParameterCount(), 1);
    EXPECT_EQ(twice->GetParameterType(0)->code, ElementType::I4);
    EXPECT_EQ(twice->GetParameterType(1), nullptr);
    EXPECT_EQ(twice->GetReturnType()->code, ElementType::I4);
    EXPECT_EQ(twice->GetFullName(), "Shapes.Shape::Twice(System.Int32)");
    EXPECT_FALSE(shape->GetMethod("MakePoint")->IsInstance());

    Square* square = New<Square>();
    Method* describe = shape->GetMethod("Describe");
    EXPECT_EQ(GetVirtualMethod(square, describe)->GetClass(), ClassOf<Square>());
    Method* sides = ClassOf<IShape>()->GetMethod("Sides");
    EXPECT_EQ(GetVirtualMethod(square, sides)->GetClass(), ClassOf<Square>());
    Exception* exception = nullptr;
    Object* result = Invoke(sides, square, nullptr, &exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(UnboxValue<int32_t>(result), 4);
    // Calling the base method dispatches to the override.
    result = Invoke(describe, square, nullptr, &exception);
    EXPECT_EQ(StringToUTF8(static_cast<String*>(result)), "square");
}

} // namespace

#include "Kits/Qorvax/Reflection.h"

namespace
{

TEST(QorvaxMetadata, ReflectionByNamesAndTypes)
{
    using namespace qorvax;
    using namespace shapes;
    ClassOf<Corner>();
    EXPECT_EQ(FindTypeByQualifiedName("Shapes.Square, Tests"), ClassOf<Square>());
    EXPECT_EQ(FindTypeByQualifiedName("Shapes.Square+Corner, Tests, Version=1.0.0.0"), ClassOf<Corner>());
    EXPECT_EQ(FindTypeByQualifiedName("System.Int32"), ClassOf<int32_t>());
    EXPECT_EQ(FindTypeByQualifiedName("Shapes.Square, Elsewhere"), nullptr);
    EXPECT_EQ(FindMethodByParameters(ClassOf<Square>(), "Twice", {ClassOf<int32_t>()}),
              ClassOf<Shape>()->GetMethod("Twice"));
    EXPECT_EQ(FindMethodByParameters(ClassOf<Shape>(), "Twice", {ClassOf<float>()}), nullptr);
    Class* holderOfInt = ClassOf<Holder<int32_t>>();
    EXPECT_EQ(MakeGenericInstance(holderOfInt->GetGenericDefinition(), {ClassOf<int32_t>()}), holderOfInt);
    EXPECT_EQ(MakeGenericInstance(holderOfInt->GetGenericDefinition(), {ClassOf<double>()}), nullptr);
    char* name = TypeGetNameAllocated(TypeOf<Array<Shape*>*>());
    EXPECT_STREQ(name, "Shapes.Shape[]");
    RuntimeFree(name);
    EXPECT_EQ(TypeGetClassOrElementClass(TypeOf<Array<Shape*>*>()), ClassOf<Shape>());
    EXPECT_EQ(ObjectNewOrNull(ClassOf<IShape>()), nullptr);
}

} // namespace
