#pragma once
// Runtime metadata: images, classes, fields, methods, properties and custom attributes. Classes
// are built from the declarations next to each C++ managed class (Declare.h), so reflection, field
// serialisation and the collector read the same records.
#include "Kits/Qorvax/Object.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qorvax
{

class Image;
class Method;
class Field;
class Property;

// Element-type codes of a type descriptor.
enum class ElementType : uint8_t
{
    End = 0x00,
    Void = 0x01,
    Boolean = 0x02,
    Char = 0x03,
    I1 = 0x04,
    U1 = 0x05,
    I2 = 0x06,
    U2 = 0x07,
    I4 = 0x08,
    U4 = 0x09,
    I8 = 0x0a,
    U8 = 0x0b,
    R4 = 0x0c,
    R8 = 0x0d,
    String = 0x0e,
    Ptr = 0x0f,
    ByRef = 0x10,
    ValueType = 0x11,
    Class = 0x12,
    Var = 0x13,
    Array = 0x14,
    GenericInst = 0x15,
    TypedByRef = 0x16,
    I = 0x18,
    U = 0x19,
    FnPtr = 0x1b,
    Object = 0x1c,
    SzArray = 0x1d,
    MVar = 0x1e,
};

// Type attribute flags.
enum : uint32_t
{
    kTypePublic = 0x1,
    kTypeNestedPublic = 0x2,
    kTypeInterface = 0x20,
    kTypeAbstract = 0x80,
    kTypeSealed = 0x100,
    kTypeSerializable = 0x2000,
};

// Field attribute flags.
enum : uint16_t
{
    kFieldAccessMask = 0x7,
    kFieldPrivate = 0x1,
    kFieldFamily = 0x4,
    kFieldPublic = 0x6,
    kFieldStatic = 0x10,
    kFieldInitOnly = 0x20,
    kFieldLiteral = 0x40,
    kFieldNotSerialized = 0x80,
};

// Method attribute flags.
enum : uint16_t
{
    kMethodPublic = 0x6,
    kMethodStatic = 0x10,
    kMethodVirtual = 0x40,
    kMethodAbstract = 0x400,
};

// A type descriptor: the class plus how a value of it is held.
struct Type
{
    ElementType code;
    Class* klass;
    bool byRef;
};

// A custom attribute: its class and, when the declaration gave arguments, an instance kept alive
// by a pinned handle.
struct CustomAttribute
{
    Class* klass;
    uint32_t instanceHandle;
};

class Field
{
public:
    const std::string& GetName() const { return m_Name; }
    const Type* GetType() const { return m_Type; }
    Class* GetParent() const { return m_Parent; }
    // Byte offset from the start of an object of the declaring class, header included (for a
    // value type too: its data starts kObjectHeaderSize bytes into the boxed object).
    int32_t GetOffset() const { return m_Offset; }
    uint16_t GetFlags() const { return m_Flags; }
    bool IsStatic() const { return (m_Flags & kFieldStatic) != 0; }
    bool IsPublic() const { return (m_Flags & kFieldAccessMask) == kFieldPublic; }
    bool HasAttribute(const Class* attribute) const;
    const std::vector<CustomAttribute>& GetAttributes() const { return m_Attributes; }
    // Storage of a static field; null for instance fields.
    void* GetStaticAddress() const { return m_StaticAddress; }
    // Value of a literal (constant) field, such as an enum member.
    int64_t GetConstant() const { return m_Constant; }

    // Address of the field's value in an object (is-managed-object) or in unboxed struct data.
    void* AddressIn(void* base, bool isManagedObject) const
    {
        if (m_StaticAddress)
            return m_StaticAddress;
        return static_cast<char*>(base) + m_Offset - (isManagedObject ? 0 : kObjectHeaderSize);
    }

private:
    friend class ClassBuilderBase;
    std::string m_Name;
    const Type* m_Type = nullptr;
    Class* m_Parent = nullptr;
    int32_t m_Offset = 0;
    uint16_t m_Flags = kFieldPublic;
    void* m_StaticAddress = nullptr;
    int64_t m_Constant = 0;
    std::vector<CustomAttribute> m_Attributes;
};

// Calls the C++ function behind a method. `target` is the object for reference classes, the
// address of the value for value types, null for static methods; `args` holds, per parameter,
// the reference itself for reference types and the address of the value otherwise.
using InvokerThunk = Object* (*)(const Method& method, void* target, void** args);
// The same call for a method returning a primitive: the value is stored at `result` unboxed.
using ValueInvokerThunk = void (*)(const Method& method, void* target, void** args, void* result);

class Method
{
public:
    const std::string& GetName() const { return m_Name; }
    Class* GetClass() const { return m_Class; }
    const Type* GetReturnType() const { return m_ReturnType; }
    int32_t GetParameterCount() const { return static_cast<int32_t>(m_Parameters.size()); }
    const Type* GetParameterType(int32_t index) const
    {
        return index >= 0 && index < GetParameterCount() ? m_Parameters[index] : nullptr;
    }
    uint16_t GetFlags() const { return m_Flags; }
    bool IsInstance() const { return (m_Flags & kMethodStatic) == 0; }
    bool IsVirtual() const { return (m_Flags & kMethodVirtual) != 0; }
    bool IsGeneric() const { return m_IsGeneric; }
    bool IsInflated() const { return m_IsInflated; }
    bool HasAttribute(const Class* attribute) const;
    const std::vector<CustomAttribute>& GetAttributes() const { return m_Attributes; }
    // "Namespace.Class::Name(ParamType,ParamType)", the form internal calls and traces use.
    std::string GetFullName() const;
    // Raw call without a managed frame or exception capture: Invoke (Invoke.h) is the boundary.
    Object* CallRaw(void* target, void** args) const { return m_Thunk(*this, target, args); }
    // Methods returning a primitive may also be called without boxing their result.
    ValueInvokerThunk GetValueThunk() const { return m_ValueThunk; }
    const void* GetFunctionStorage() const { return m_Function; }
    bool SameSignature(const Method& other) const;

private:
    friend class ClassBuilderBase;
    std::string m_Name;
    Class* m_Class = nullptr;
    const Type* m_ReturnType = nullptr;
    std::vector<const Type*> m_Parameters;
    uint16_t m_Flags = kMethodPublic;
    bool m_IsGeneric = false;
    bool m_IsInflated = false;
    std::vector<CustomAttribute> m_Attributes;
    InvokerThunk m_Thunk = nullptr;
    ValueInvokerThunk m_ValueThunk = nullptr;
    alignas(16) unsigned char m_Function[16] = {};
};

class Property
{
public:
    const std::string& GetName() const { return m_Name; }
    Class* GetParent() const { return m_Parent; }
    Method* GetGetMethod() const { return m_Get; }
    Method* GetSetMethod() const { return m_Set; }
    bool HasAttribute(const Class* attribute) const;

private:
    friend class ClassBuilderBase;
    std::string m_Name;
    Class* m_Parent = nullptr;
    Method* m_Get = nullptr;
    Method* m_Set = nullptr;
    std::vector<CustomAttribute> m_Attributes;
};

// How the heap lays out and reclaims objects of a class.
struct ClassLayout
{
    void (*construct)(void* memory) = nullptr; // placement-constructs the C++ object
    void (*destroy)(void* object) = nullptr;   // runs its C++ destructor; null where that does nothing
    std::vector<int32_t> referenceOffsets;     // reference slots of an instance (or of value data)
    bool hasNativeReferences = false;          // VisitReferences is overridden
    bool typedConstruct = false;               // an array class built as one Array<T>
};

class Class
{
public:
    const std::string& GetName() const { return m_Name; }
    const std::string& GetNamespace() const { return m_Namespace; }
    // "Namespace.Name", with "Outer/Inner" for nested classes.
    std::string GetFullName() const;
    Image* GetImage() const { return m_Image; }
    Class* GetParent() const { return m_Parent; }
    Class* GetDeclaringType() const { return m_DeclaringType; }
    uint32_t GetFlags() const { return m_Flags; }
    bool IsValueType() const { return m_IsValueType; }
    bool IsEnum() const { return m_EnumBase != nullptr; }
    bool IsInterface() const { return (m_Flags & kTypeInterface) != 0; }
    bool IsAbstract() const { return (m_Flags & kTypeAbstract) != 0; }
    bool IsArray() const { return m_ElementClass != nullptr; }
    bool IsGenericDefinition() const { return m_IsGenericDefinition; }
    bool IsGenericInstance() const { return m_GenericDefinition != nullptr; }
    Class* GetGenericDefinition() const { return m_GenericDefinition; }
    // For a generic definition: the instances built so far.
    const std::vector<Class*>& GetGenericInstances() const { return m_GenericInstances; }
    const std::vector<Class*>& GetGenericArguments() const { return m_GenericArguments; }
    Class* GetEnumBaseType() const { return m_EnumBase; }
    const std::vector<Class*>& GetInterfaces() const { return m_Interfaces; }
    // Bytes of an instance, header included (boxed size for value types).
    int32_t GetInstanceSize() const { return m_InstanceSize; }
    // Bytes one element of this class takes in an array.
    int32_t GetElementSize() const;
    // For an array class: its element class, rank and element size.
    Class* GetElementClass() const { return m_ElementClass; }
    int32_t GetRank() const { return m_Rank; }
    int32_t GetArrayElementSize() const { return m_ArrayElementSize; }
    const Type* GetType() const { return &m_ByVal; }
    const Type* GetByRefType() const { return &m_ByRef; }

    // True when this class equals, derives from or implements `other`. Every managed cast and
    // type test asks it: a class target is a walk up the bases, inline.
    bool IsSubclassOf(const Class* other) const
    {
        if (!other)
            return false;
        return other->IsInterface() ? IsOrImplements(other) : HasParent(other);
    }
    // True when `other` is this class or one of its bases (interfaces not considered).
    bool HasParent(const Class* other) const
    {
        for (const Class* k = this; k; k = k->m_Parent)
            if (k == other)
                return true;
        return false;
    }
    bool HasAttribute(const Class* attribute) const;
    const std::vector<CustomAttribute>& GetAttributes() const { return m_Attributes; }

    // Fields, methods and properties this class declares, in declaration order.
    const std::vector<Field*>& GetFields() const { return m_Fields; }
    const std::vector<Method*>& GetMethods() const { return m_Methods; }
    const std::vector<Property*>& GetProperties() const { return m_Properties; }
    // Field by name, base classes searched.
    Field* GetField(const std::string& name) const;
    Property* GetProperty(const std::string& name) const;
    // First declared method of that name and parameter count (-1: any), base classes searched.
    Method* GetMethod(const std::string& name, int32_t parameterCount = -1) const;
    // The method run for `Finalize`, inherited; null when the class has none.
    Method* GetFinalizer() const { return m_Finalizer; }

    const ClassLayout& GetLayout() const { return m_Layout; }
    // Where Current is a plain field read (an iterator no class of which overrides get_Current in
    // C++): its byte offset in an instance; -1 otherwise.
    int32_t GetCurrentFieldOffset() const { return m_CurrentFieldOffset; }
    // Array class of this element class (created on first request).
    Class* GetArrayClass(int32_t rank = 1);
    // The System.Type object of this class (created on first request, kept alive).
    Object* GetSystemType();

private:
    friend class ClassBuilderBase;
    friend class Image;
    friend Class* MakeArrayClass(Class* element, int32_t rank);
    bool IsOrImplements(const Class* target) const;
    std::string m_Name;
    std::string m_Namespace;
    Image* m_Image = nullptr;
    Class* m_Parent = nullptr;
    Class* m_DeclaringType = nullptr;
    uint32_t m_Flags = kTypePublic;
    bool m_IsValueType = false;
    bool m_IsGenericDefinition = false;
    Class* m_GenericDefinition = nullptr;
    std::vector<Class*> m_GenericArguments;
    std::vector<Class*> m_GenericInstances;
    Class* m_EnumBase = nullptr;
    std::vector<Class*> m_Interfaces;
    int32_t m_InstanceSize = 0;
    int32_t m_CurrentFieldOffset = -1;
    Class* m_ElementClass = nullptr;
    int32_t m_Rank = 0;
    int32_t m_ArrayElementSize = 0;
    Type m_ByVal{};
    Type m_ByRef{};
    std::vector<CustomAttribute> m_Attributes;
    std::vector<Field*> m_Fields;
    std::vector<Method*> m_Methods;
    std::vector<Property*> m_Properties;
    std::vector<std::unique_ptr<Field>> m_OwnedFields;
    std::vector<std::unique_ptr<Method>> m_OwnedMethods;
    std::vector<std::unique_ptr<Property>> m_OwnedProperties;
    Method* m_Finalizer = nullptr;
    ClassLayout m_Layout;
    std::map<int32_t, Class*> m_ArrayClasses;
    uint32_t m_SystemTypeHandle = 0;
};

// An assembly's image: the classes it declares, found by namespace and name.
class Image
{
public:
    explicit Image(std::string name) : m_Name(std::move(name)) {}
    const std::string& GetName() const { return m_Name; }
    // Class by namespace and name; a nested class is named "Outer/Inner".
    Class* FindClass(const std::string& nameSpace, const std::string& name) const;
    const std::vector<Class*>& GetClasses() const { return m_Classes; }
    void AddClass(Class* klass, const std::string& lookupName);

private:
    std::string m_Name;
    std::map<std::pair<std::string, std::string>, Class*> m_ByName;
    std::vector<Class*> m_Classes;
};

// A generic element-size rule by type code (void 0, bool and 8-bit 1, char and 16-bit 2, 32-bit 4,
// 64-bit 8, value types their data size, references pointer-sized; -1 for by-ref, typed-reference,
// function-pointer and unused codes).
int32_t ElementSizeOf(const Type& type);
// Name of a type as managed code spells it ("System.Int32", "Game.Enemy[]", "System.Int32&").
std::string TypeName(const Type& type);
// True when values of the type are managed references.
bool IsReferenceType(const Type& type);

} // namespace qorvax
