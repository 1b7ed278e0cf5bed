#pragma once
// The root classes of the core library: System.Object, ValueType, Enum, the primitives, Void,
// IntPtr, System.Type, attributes, and boxing.
#include "Kits/Qorvax/Heap.h"

#include <type_traits>

namespace qorvax
{

template <> struct ClassTraits<Object>
{
    static constexpr ClassName Name() { return {"mscorlib.dll", "System", "Object"}; }
    static constexpr ClassKind Kind() { return ClassKind::Reference; }
    static constexpr ElementType Code() { return ElementType::Object; }
    static void Describe(ClassBuilder<Object>& c);
};

// Parent of every value type; never instantiated as such.
class ValueType : public Object
{
    QORVAX_CLASS(ValueType, Object, "mscorlib.dll", "System", "ValueType") { c.Abstract(); }
};

// Parent of every enum.
class Enum : public ValueType
{
    QORVAX_CLASS(Enum, ValueType, "mscorlib.dll", "System", "Enum") { c.Abstract(); }
};

template <class T> struct PrimitiveInfo;
#define QORVAX_PRIMITIVE(CppType, Name, Code)                                                              \
    template <> struct PrimitiveInfo<CppType>                                                              \
    {                                                                                                      \
        static constexpr const char* kName = Name;                                                         \
        static constexpr ElementType kCode = ElementType::Code;                                            \
    }
QORVAX_PRIMITIVE(bool, "Boolean", Boolean);
QORVAX_PRIMITIVE(char16_t, "Char", Char);
QORVAX_PRIMITIVE(int8_t, "SByte", I1);
QORVAX_PRIMITIVE(uint8_t, "Byte", U1);
QORVAX_PRIMITIVE(int16_t, "Int16", I2);
QORVAX_PRIMITIVE(uint16_t, "UInt16", U2);
QORVAX_PRIMITIVE(int32_t, "Int32", I4);
QORVAX_PRIMITIVE(uint32_t, "UInt32", U4);
QORVAX_PRIMITIVE(int64_t, "Int64", I8);
QORVAX_PRIMITIVE(uint64_t, "UInt64", U8);
QORVAX_PRIMITIVE(float, "Single", R4);
QORVAX_PRIMITIVE(double, "Double", R8);
QORVAX_PRIMITIVE(IntPtr, "IntPtr", I);
QORVAX_PRIMITIVE(Void, "Void", Void);
#undef QORVAX_PRIMITIVE

void DescribePrimitive(ClassBuilderBase& builder, bool hasValue);

template <class T> struct ClassTraits<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_same_v<T, IntPtr> ||
                                                          std::is_same_v<T, Void>>>
{
    static constexpr ClassName Name() { return {"mscorlib.dll", "System", PrimitiveInfo<T>::kName}; }
    static constexpr ClassKind Kind() { return ClassKind::Primitive; }
    static constexpr ElementType Code() { return PrimitiveInfo<T>::kCode; }
    static void Describe(ClassBuilder<T>& c) { DescribePrimitive(c, !std::is_same_v<T, Void>); }
};

// System.Type: the reflection object of a class.
class SystemType : public Object
{
public:
    IntPtr _impl; // the Class
    Class* GetRuntimeClass() const { return reinterpret_cast<Class*>(_impl.value); }
    String* get_Name();
    String* get_FullName();
    String* get_Namespace();
    bool get_IsValueType() { return GetRuntimeClass()->IsValueType(); }
    bool get_IsEnum() { return GetRuntimeClass()->IsEnum(); }
    bool IsAssignableFrom(SystemType* other);
    bool IsSubclassOf(SystemType* other);
    String* ToString() override { return get_FullName(); }
    QORVAX_CLASS(SystemType, Object, "mscorlib.dll", "System", "Type")
    {
        c.Field("_impl", &SystemType::_impl, kFieldPrivate);
        c.Property("Name", &SystemType::get_Name);
        c.Property("FullName", &SystemType::get_FullName);
        c.Property("Namespace", &SystemType::get_Namespace);
        c.Property("IsValueType", &SystemType::get_IsValueType);
        c.Property("IsEnum", &SystemType::get_IsEnum);
        c.Method("IsAssignableFrom", &SystemType::IsAssignableFrom);
        c.Method("IsSubclassOf", &SystemType::IsSubclassOf);
    }
};

// The class of a System.Type object; null for null.
Class* ClassFromSystemType(Object* type);
SystemType* SystemTypeOf(Class* klass);

class Attribute : public Object
{
    QORVAX_CLASS(Attribute, Object, "mscorlib.dll", "System", "Attribute") { c.Abstract(); }
};
class FlagsAttribute : public Attribute
{
    QORVAX_CLASS(FlagsAttribute, Attribute, "mscorlib.dll", "System", "FlagsAttribute") {}
};
class NonSerializedAttribute : public Attribute
{
    QORVAX_CLASS(NonSerializedAttribute, Attribute, "mscorlib.dll", "System", "NonSerializedAttribute") {}
};
class String;
// Marks a member kept for old scripts; the message says what to use instead.
class ObsoleteAttribute : public Attribute
{
public:
    String* m_Message = nullptr;
    // Using the member is an error rather than a warning.
    bool m_IsError = false;

    void ctor(String* message) { m_Message = message; }
    void ctor(String* message, bool error)
    {
        m_Message = message;
        m_IsError = error;
    }
    void ctor(const char* message);
    void ctor(const char* message, bool error)
    {
        ctor(message);
        m_IsError = error;
    }
    String* get_Message() { return m_Message; }
    bool get_IsError() { return m_IsError; }

    QORVAX_CLASS(ObsoleteAttribute, Attribute, "mscorlib.dll", "System", "ObsoleteAttribute")
    {
        c.Field("m_Message", &ObsoleteAttribute::m_Message, kFieldPrivate);
        c.Field("m_IsError", &ObsoleteAttribute::m_IsError, kFieldPrivate);
        c.Constructor(static_cast<void (ObsoleteAttribute::*)(String*)>(&ObsoleteAttribute::ctor));
        c.Constructor(static_cast<void (ObsoleteAttribute::*)(String*, bool)>(&ObsoleteAttribute::ctor));
        c.Property("Message", &ObsoleteAttribute::get_Message);
        c.Property("IsError", &ObsoleteAttribute::get_IsError);
    }
};

// Boxing: a new object of a value class holding a copy of the value at `data`.
Object* Box(Class* klass, const void* data);
// The address of a boxed value's data (kObjectHeaderSize bytes in).
void* Unbox(Object* boxed);
template <class T> Object* BoxValue(const T& value)
{
    return Box(ClassOf<T>(), &value);
}
// Null raises NullReferenceException, another class InvalidCastException.
void* UnboxChecked(Object* boxed, Class* expected);
template <class T> T UnboxValue(Object* boxed)
{
    return *static_cast<T*>(UnboxChecked(boxed, ClassOf<T>()));
}

} // namespace qorvax

QORVAX_DESCRIBED_IN_SOURCE(qorvax::ValueType);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::Enum);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::SystemType);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::Attribute);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::FlagsAttribute);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::NonSerializedAttribute);
QORVAX_DESCRIBED_IN_SOURCE(qorvax::ObsoleteAttribute);
