// Compiled on its own: its Pair would be ambiguous beside the serialization test classes.
#include <gtest/gtest.h>

#include "Kits/Qorvax/Collections.h"
#include "Runtime/Core/UTF16String.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/ScriptingTestClasses.h"

using namespace bridge_tests;
using scripting_detail::Engine;
using scripting_detail::Kit;

namespace
{
struct Pair
{
    int32_t a;
    double b;
    QORVAX_STRUCT(Pair, "Tests.dll", "BridgeTests", "Pair")
    {
        c.Field("a", &Pair::a);
        c.Field("b", &Pair::b);
    }
};

enum class Small : uint8_t
{
    One = 1
};
QORVAX_ENUM(Small, "Tests.dll", "BridgeTests", "Small")
{
    c.Value("One", Small::One);
}

// The shape of the managed engine object: instance ID, then the cached native pointer.
class EngineObjectShape : public qorvax::Object
{
public:
    int32_t m_InstanceID;
    qorvax::IntPtr m_CachedPtr;
    QORVAX_CLASS(EngineObjectShape, qorvax::Object, "Tests.dll", "BridgeTests", "EngineObjectShape")
    {
        c.Field("m_InstanceID", &EngineObjectShape::m_InstanceID);
        c.Field("m_CachedPtr", &EngineObjectShape::m_CachedPtr);
    }
};

std::string Utf8Of(std::u16string_view units)
{
    return ScriptingStringToUTF8(Engine(qorvax::StringNew(units)));
}
} // namespace

TEST(ScriptingWrapper, ElementSizePerTypeCode)
{
    struct Case
    {
        ScriptingClassPtr klass;
        int size;
    };
    const Case cases[] = {
        {ClassPtr<qorvax::Void>(), 0},
        {ClassPtr<bool>(), 1},
        {ClassPtr<int8_t>(), 1},
        {ClassPtr<uint8_t>(), 1},
        {ClassPtr<char16_t>(), 2},
        {ClassPtr<int16_t>(), 2},
        {ClassPtr<uint16_t>(), 2},
        {ClassPtr<int32_t>(), 4},
        {ClassPtr<float>(), 4},
        {ClassPtr<int64_t>(), 8},
        {ClassPtr<double>(), 8},
        // References and native pointers take the pointer size, not a 32-bit 4.
        {ClassPtr<qorvax::IntPtr>(), int(sizeof(void*))},
        {ClassPtr<qorvax::String>(), int(sizeof(void*))},
        {ClassPtr<qorvax::Object>(), int(sizeof(void*))},
        {ClassPtr<Callee>(), int(sizeof(void*))},
        {ClassPtr<qorvax::Array<int32_t>>(), int(sizeof(void*))},
        {ClassPtr<qorvax::List<int32_t>>(), int(sizeof(void*))},
        // A value type is its data without the object header; an enum its underlying type.
        {ClassPtr<Pair>(), int(sizeof(Pair))},
        {ClassPtr<Small>(), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptingClassGetElementSize(c.klass), c.size) << ScriptingClassGetName(c.klass);

    EXPECT_EQ(ScriptingArrayClassGetElementSize(ScriptingArrayClassGet(ClassPtr<Pair>(), 1)),
              int(sizeof(Pair)));
    EXPECT_EQ(ScriptingArrayClassGetElementSize(ScriptingArrayClassGet(ClassPtr<Callee>(), 1)),
              int(sizeof(void*)));
}

TEST(ScriptingWrapper, Utf16ToUtf8)
{
    struct Case
    {
        std::u16string units;
        std::string utf8;
    };
    const Case cases[] = {
        {u"", ""},
        {u"plain", "plain"},
        {u"\u00e9", "\xc3\xa9"},
        {u"\u20ac", "\xe2\x82\xac"},
        {u"\xd83d\xde00", "\xf0\x9f\x98\x80"},                 // a pair: four bytes
        {std::u16string(1, char16_t(0xd83d)), "\xed\xa0\xbd"}, // lone high surrogate: three bytes
        {std::u16string(1, char16_t(0xde00)), "\xed\xb8\x80"}, // lone low surrogate
        {std::u16string{char16_t(0xde00), char16_t(0xd83d)}, "\xed\xb8\x80\xed\xa0\xbd"}, // reversed pair
        {std::u16string{u'a', char16_t(0xd83d), u'b'}, "a\xed\xa0\xbd"
                                                       "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8Of(c.units), c.utf8);

    EXPECT_EQ(ScriptingStringToUTF8(nullptr), "");
    EXPECT_EQ(ScriptingStringToUTF8(ScriptingStringNew("")), "");
    EXPECT_EQ(ScriptingStringToUTF8(ScriptingStringNewLength("abcdef", 3)), "abc");
}

TEST(ScriptingWrapper, Utf16TextBorrowsAManagedStringsCharacters)
{
    ScriptingStringPtr managed = ScriptingStringNew("Gl\xc3\xbc" "ck");
    UTF16String text("owned first");
    ASSERT_TRUE(text.owns());
    // The owned units go first (the leak check sees them otherwise); the text then points into the string.
    ScriptingStringBorrowUTF16(managed, text);
    EXPECT_EQ(static_cast<const void*>(text.data()), static_cast<const void*>(qorvax::StringChars(
                                                           static_cast<const qorvax::String*>(Kit(managed)))));
    EXPECT_EQ(text.length(), 5);
    EXPECT_FALSE(text.owns());
    EXPECT_EQ(text.data()[2], 0xfc);

    for (ScriptingStringPtr empty : {ScriptingStringPtr(nullptr), ScriptingStringNew("")})
    {
        ScriptingStringBorrowUTF16(empty, text);
        EXPECT_EQ(text.data(), nullptr);
        EXPECT_EQ(text.length(), 0);
        EXPECT_FALSE(text.owns());
    }
}

TEST(ScriptingWrapper, ArraysAddressElementsAfterTheHeader)
{
    EXPECT_EQ(ScriptingArrayLength(nullptr), 0u);
    ScriptingArrayPtr numbers = ScriptingArrayNew(ClassPtr<int32_t>(), 4, 3);
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(ScriptingArrayLength(numbers), 3u);
    EXPECT_EQ(ScriptingArrayLengthRaw(numbers), 3u);
    EXPECT_EQ(static_cast<char*>(ScriptingArrayElementAddress(numbers, 0, 4)),
              reinterpret_cast<char*>(numbers) + qorvax::kArrayHeaderSize);
    *static_cast<int32_t*>(ScriptingArrayElementAddress(numbers, 2, 4)) = 42;
    auto* numberData = static_cast<int32_t*>(static_cast<qorvax::ArrayBase*>(Kit(numbers))->GetData());
    EXPECT_EQ(numberData[2], 42);

    ScriptingArrayPtr objects = ScriptingArrayNew(ClassPtr<Callee>(), 0, 2);
    ScriptingObjectPtr callee = ScriptingObjectNew(ClassPtr<Callee>());
    ScriptingArraySetRef(objects, 1, callee);
    EXPECT_EQ(ScriptingArrayGetRef(objects, 1), callee);
    EXPECT_EQ(ScriptingArrayGetRef(objects, 0), nullptr);
    auto* objectData =
        static_cast<qorvax::Object**>(static_cast<qorvax::ArrayBase*>(Kit(objects))->GetData());
    EXPECT_EQ(objectData[1], Kit(callee));
}

TEST(ScriptingWrapper, BoxingUnboxesAfterTheObjectHeader)
{
    const Pair value{5, 2.5};
    ScriptingObjectPtr boxed = ScriptingValueBox(ClassPtr<Pair>(), &value);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(boxed), ClassPtr<Pair>());
    EXPECT_EQ(static_cast<char*>(ScriptingObjectUnbox(boxed)),
              reinterpret_cast<char*>(boxed) + qorvax::kObjectHeaderSize);
    const Pair* unboxed = static_cast<const Pair*>(ScriptingObjectUnbox(boxed));
    EXPECT_EQ(unboxed->a, 5);
    EXPECT_EQ(unboxed->b, 2.5);
}

TEST(ScriptingWrapper, ClassRelations)
{
    ScriptingClassPtr list = ClassPtr<qorvax::List<int32_t>>();
    ScriptingClassPtr iList = ClassPtr<qorvax::IList>();
    EXPECT_TRUE(ScriptingClassIsSubclassOf(list, list));
    EXPECT_TRUE(ScriptingClassIsSubclassOf(list, iList));
    EXPECT_FALSE(ScriptingClassHasParent(list, iList));
    EXPECT_TRUE(ScriptingClassHasParent(ClassPtr<LookupLeaf>(), ClassPtr<LookupBase>()));
    EXPECT_FALSE(ScriptingClassIsSubclassOf(ClassPtr<LookupBase>(), ClassPtr<LookupLeaf>()));
    EXPECT_TRUE(ScriptingClassIsInterface(iList));

    EXPECT_TRUE(ScriptingClassIsGenericList(list));
    EXPECT_FALSE(ScriptingClassIsGenericList(ClassPtr<qorvax::ArrayList>()));
    ScriptingFieldPtr items = ScriptingGenericListItemsField(list);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(ScriptingFieldGetName(items), "_items");
    EXPECT_EQ(ScriptingGenericListItemsField(ClassPtr<Callee>()), nullptr);

    EXPECT_EQ(ScriptingClassGetEnumBaseType(ClassPtr<Small>()), ClassPtr<uint8_t>());
    EXPECT_EQ(ScriptingClassGetEnumBaseType(ClassPtr<Callee>()), nullptr);
    EXPECT_STREQ(ScriptingClassGetAssemblyName(ClassPtr<Callee>()), "Tests.dll");
    EXPECT_EQ(ScriptingClassFromSystemType(nullptr), nullptr);
    EXPECT_EQ(ScriptingClassFromSystemType(ScriptingClassGetSystemType(ClassPtr<Callee>())),
              ClassPtr<Callee>());
}

TEST(ScriptingWrapper, FieldsMethodsAndTypes)
{
    ScriptingFieldPtr calls = ScriptingClassGetField(ClassPtr<Callee>(), "calls");
    ASSERT_NE(calls, nullptr);
    EXPECT_TRUE(ScriptingFieldIsPublic(calls));
    EXPECT_EQ(ScriptingFieldGetParent(calls), ClassPtr<Callee>());
    EXPECT_EQ(ScriptingTypeGetTypeEnum(ScriptingFieldGetType(calls)), 8);
    EXPECT_FALSE(ScriptingFieldIsPublic(ScriptingClassGetField(ClassPtr<qorvax::Exception>(), "_message")));

    std::vector<ScriptingMethodHandle> methods;
    ScriptingClassGetMethods(ClassPtr<Callee>(), methods);
    ASSERT_FALSE(methods.empty());
    EXPECT_STREQ(ScriptingMethodGetName(methods[0].method), "ReturnFalse");

    std::string message;
    FormatUnsupportedEnumFieldMessage(calls, message);
    EXPECT_EQ(message, "Unsupported enum type 'System.Int32' used for field 'calls' in class 'Callee'");
}

TEST(ScriptingWrapper, ObjectsAndEngineObjectFields)
{
    EXPECT_EQ(ScriptingObjectNewOrNull(nullptr), nullptr);
    ScriptingObjectPtr object = ScriptingObjectNew(ClassPtr<Callee>());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(nullptr), nullptr);
    EXPECT_EQ(ScriptingObjectGetInstanceID(nullptr), 0);

    ScriptingObjectPtr wrapper = ScriptingObjectNew(ClassPtr<EngineObjectShape>());
    ScriptingObjectSetInstanceID(wrapper, -42);
    ScriptingObjectSetCachedPtr(wrapper, reinterpret_cast<Object*>(0x1000));
    EXPECT_EQ(ScriptingObjectGetInstanceID(wrapper), -42);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), reinterpret_cast<Object*>(0x1000));
    auto* shape = static_cast<EngineObjectShape*>(Kit(wrapper));
    EXPECT_EQ(shape->m_InstanceID, -42);
    EXPECT_EQ(shape->m_CachedPtr.value, 0x1000);

    ScriptingGCHandle handle = ScriptingGCHandleNew(object);
    EXPECT_EQ(ScriptingGCHandleGetTarget(handle), object);
    ScriptingGCHandleFree(handle);
    EXPECT_EQ(ScriptingGCHandleGetTarget(handle), nullptr);
}
