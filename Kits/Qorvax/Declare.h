#pragma once
// How C++ classes declare themselves to the metadata. See README.md for the four forms:
// QORVAX_CLASS (reference class or interface), QORVAX_STRUCT (value type), QORVAX_ENUM and
// generic classes (QORVAX_CLASS inside a class template plus c.GenericInstance).
#include "Kits/Qorvax/Metadata.h"

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <utility>

namespace qorvax
{

struct ClassName
{
    const char* image;
    const char* nameSpace;
    const char* name;
};

template <class T> struct TypeTag
{
};
// Names a C++ type as an argument: c.Implements(type<IEnumerator>).
template <class T> inline constexpr TypeTag<T> type{};

template <class T> Class* ClassOf();
template <class T> const Type* TypeOf();
class String;
class ArrayBase;
template <class T> class Array;
Object* ObjectNew(Class* klass);
[[noreturn]] void RaiseNullReference(const char* message);
[[noreturn]] void RaiseInvalidCast(Class* from, Class* to);

// System.Void, as a class to name in signatures.
struct Void
{
};

enum class ClassKind
{
    Reference,
    Interface,
    ValueType,
    Enum,
    Primitive,
};

using TypeGetter = const Type* (*)();
// What a method of one signature needs, as plain data: one table per signature, however many
// classes declare such a method.
struct MethodShape
{
    InvokerThunk invoke;
    ValueInvokerThunk invokeValue; // null unless the method returns a primitive
    TypeGetter returnType;
    const TypeGetter* parameterTypes;
    size_t parameterCount;
};

// The non-template part of building a class; ClassBuilder<T> feeds it.
class ClassBuilderBase
{
public:
    ClassBuilderBase(Class* klass) : m_Class(klass) {}
    Class* GetClass() const { return m_Class; }

    static Class* Create(const ClassName& name, ClassKind kind, size_t cppSize, ElementType code);
    void SetParent(Class* parent);
    void SetDeclaringType(Class* outer);
    void AddFlags(uint32_t flags) { m_Class->m_Flags |= flags; }
    void SetGenericInstance(Class* const* arguments, size_t count);
    void SetEnumBase(Class* base) { m_Class->m_EnumBase = base; }
    void SetConstruct(void (*construct)(void*), void (*destroy)(void*))
    {
        m_Class->m_Layout.construct = construct;
        m_Class->m_Layout.destroy = destroy;
    }
    static void SetTypedConstruct(Class* klass, void (*construct)(void*), void (*destroy)(void*));
    void SetNativeReferences() { m_Class->m_Layout.hasNativeReferences = true; }
    void SetCurrentFieldOffset(int32_t offset) { m_Class->m_CurrentFieldOffset = offset; }
    void AddInterface(Class* interfaceClass);
    Field* AddField(const char* name, const Type* type, int32_t offset, uint16_t flags, void* staticAddress);
    Field* AddLiteral(const char* name, const Type* type, int64_t value);
    Method* AddMethod(const char* name, const Type* returnType, std::vector<const Type*> parameters,
                      uint16_t flags, InvokerThunk thunk, const void* function, size_t functionSize);
    Method* AddMethod(const char* name, const MethodShape& shape, const void* function, size_t functionSize,
                      uint16_t flags);
    Property* AddProperty(const char* name, Method* get, Method* set);
    void SetFinalizer(Method* method) { m_Class->m_Finalizer = method; }
    static void SetGenericMethod(Method* method, bool inflated)
    {
        method->m_IsGeneric = true;
        method->m_IsInflated = inflated;
    }
    static void AddAttribute(std::vector<CustomAttribute>& list, Class* attribute, Object* instance);
    std::vector<CustomAttribute>& ClassAttributes() { return m_Class->m_Attributes; }
    static std::vector<CustomAttribute>& AttributesOf(Field* f) { return f->m_Attributes; }
    static std::vector<CustomAttribute>& AttributesOf(Method* m) { return m->m_Attributes; }
    static std::vector<CustomAttribute>& AttributesOf(Property* p) { return p->m_Attributes; }
    // "get_name" or "set_name", kept for the program's life.
    static const char* AccessorName(const char* prefix, const char* name);
    // Computes the collector's reference slots and registers the class with its image.
    void Finish();

protected:
    Class* m_Class;
};

namespace detail
{
std::recursive_mutex& ClassBuildMutex();

template <class T> struct ClassSlot
{
    static inline std::atomic<Class*> ready{nullptr};
    static inline Class* building = nullptr;
};

template <class T>
concept HasDeclaration = requires { T::kQorvaxName; };

// Managed references are pointers to Object-derived classes (or to interfaces in signatures).
template <class P>
concept ManagedPointer = std::is_pointer_v<P> && (std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<P>>> ||
                                                  std::is_base_of_v<Interface, std::remove_cv_t<std::remove_pointer_t<P>>>);

template <class U> Class* ClassOfStored()
{
    if constexpr (std::is_pointer_v<U>)
        return ClassOf<std::remove_cv_t<std::remove_pointer_t<U>>>();
    else
        return ClassOf<U>();
}

// dynamic_cast between a class and an interface it implements (either way), remembering the
// offset last found for the source's vtable: the same vtable means the same complete type, so
// the same offset (Itanium C++ ABI). Calls through interfaces cross here on every invocation.
template <class To, class From> To* CrossCast(From* from)
{
    static_assert(std::is_polymorphic_v<From> && std::is_polymorphic_v<To>);
    struct Seen
    {
        const void* vtable;
        ptrdiff_t offset;
    };
    static thread_local Seen seen{nullptr, 0};
    if (!from)
        return nullptr;
    const void* vtable;
    std::memcpy(&vtable, static_cast<const void*>(from), sizeof vtable);
    char* bytes = reinterpret_cast<char*>(const_cast<std::remove_cv_t<From>*>(from));
    if (vtable == seen.vtable)
        return reinterpret_cast<To*>(bytes + seen.offset);
    To* to = dynamic_cast<To*>(from);
    if (to)
        seen = {vtable, reinterpret_cast<char*>(to) - bytes};
    return to;
}

// Argument i of an invocation, as the C++ parameter type A wants it.
template <class A> decltype(auto) ArgumentFrom(void* slot)
{
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>)
        return *static_cast<D*>(slot);
    else if constexpr (ManagedPointer<D>)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<D>>;
        Object* object = static_cast<Object*>(slot);
        if constexpr (std::is_base_of_v<Object, Pointee>)
            return static_cast<D>(object);
        else
            return CrossCast<Pointee>(object);
    }
    else
        return static_cast<const D&>(*static_cast<const D*>(slot));
}

template <class R> Object* ResultToObject(R&& value)
{
    using D = std::remove_cvref_t<R>;
    if constexpr (ManagedPointer<D>)
    {
        if constexpr (std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>)
            return const_cast<Object*>(static_cast<const Object*>(value));
        else
            return CrossCast<Object>(value);
    }
    else
    {
        // Box's work with the value's size known here (a value class holds exactly the C++ value),
        // so the copy is a few stores rather than a call.
        Object* boxed = ObjectNew(ClassOf<D>());
        std::memcpy(reinterpret_cast<char*>(boxed) + kObjectHeaderSize, &value, sizeof(D));
        return boxed;
    }
}

template <class T> T* TargetAs(void* target)
{
    if (!target)
        RaiseNullReference("");
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<T*>(static_cast<Object*>(target));
    else if constexpr (std::is_base_of_v<Interface, T>)
    {
        T* self = CrossCast<T>(static_cast<Object*>(target));
        if (!self)
            RaiseNullReference("");
        return self;
    }
    else
        return static_cast<T*>(target); // value type: the address of its data
}

// The calls behind a method, one pair per signature: Fn is the type kept in the method's function
// storage, a member pointer of C or, for static methods, a function pointer.
template <class C, class Fn, class R, class Indices, class... A> struct MemberInvoker;
template <class C, class Fn, class R, size_t... I, class... A>
struct MemberInvoker<C, Fn, R, std::index_sequence<I...>, A...>
{
    static Object* Invoke(const Method& method, void* target, void** args)
    {
        Fn fn;
        std::memcpy(&fn, method.GetFunctionStorage(), sizeof fn);
        C* self = TargetAs<C>(target);
        if constexpr (std::is_void_v<R>)
        {
            (self->*fn)(ArgumentFrom<A>(args[I])...);
            return nullptr;
        }
        else
            return ResultToObject<R>((self->*fn)(ArgumentFrom<A>(args[I])...));
    }
    static void InvokeValue(const Method& method, void* target, void** args, void* result)
    {
        Fn fn;
        std::memcpy(&fn, method.GetFunctionStorage(), sizeof fn);
        C* self = TargetAs<C>(target);
        R value = (self->*fn)(ArgumentFrom<A>(args[I])...);
        std::memcpy(result, &value, sizeof value);
    }
};

template <class R, class Indices, class... A> struct StaticInvoker;
template <class R, size_t... I, class... A> struct StaticInvoker<R, std::index_sequence<I...>, A...>
{
    static Object* Invoke(const Method& method, void*, void** args)
    {
        R (*fn)(A...);
        std::memcpy(&fn, method.GetFunctionStorage(), sizeof fn);
        if constexpr (std::is_void_v<R>)
        {
            fn(ArgumentFrom<A>(args[I])...);
            return nullptr;
        }
        else
            return ResultToObject<R>(fn(ArgumentFrom<A>(args[I])...));
    }
    static void InvokeValue(const Method& method, void*, void** args, void* result)
    {
        R (*fn)(A...);
        std::memcpy(&fn, method.GetFunctionStorage(), sizeof fn);
        R value = fn(ArgumentFrom<A>(args[I])...);
        std::memcpy(result, &value, sizeof value);
    }
};

// The class a member's thunks are made for. Every class deriving from Object shares them per
// signature: its member pointer, converted to one of Object (a non-virtual base), calls the same
// function with the same this-adjustment. Interfaces (reached by a cross cast) and value types
// (whose target is bare data) keep their own.
template <class T> using ThunkClass = std::conditional_t<std::is_base_of_v<Object, T>, Object, T>;

template <class... A> inline constexpr std::array<TypeGetter, sizeof...(A)> kParameterTypes{&TypeOf<A>...};

template <class Call, class R> constexpr ValueInvokerThunk ValueThunkOf()
{
    if constexpr (std::is_arithmetic_v<R>)
        return &Call::InvokeValue;
    else
        return nullptr;
}

template <class Call, class R, class... A>
inline constexpr MethodShape kMethodShape{&Call::Invoke, ValueThunkOf<Call, R>(), &TypeOf<R>,
                                          kParameterTypes<A...>.data(), sizeof...(A)};
template <class C, class Fn, class R, class... A>
inline constexpr const MethodShape& kMemberShape =
    kMethodShape<MemberInvoker<C, Fn, R, std::index_sequence_for<A...>, A...>, R, A...>;
template <class R, class... A>
inline constexpr const MethodShape& kStaticShape =
    kMethodShape<StaticInvoker<R, std::index_sequence_for<A...>, A...>, R, A...>;

// Byte offset of a data member from its member pointer (Itanium C++ ABI: the pointer is the offset).
int32_t DataMemberOffset(const void* memberPointer);

// The object was constructed as T itself (ConstructObject<T>), so its destructor is called
// directly, not through the vtable.
template <class T> void DestroyObject(void* object)
{
    static_cast<T*>(object)->T::~T();
}

// Null when the compiler proves the destructor does nothing (no destructor of its own, no member
// or base with one, no virtual destructor from an interface): the sweep need not visit such dead
// objects. A finaliser is a separate matter, run before the object is swept.
template <class T> constexpr auto DestructorOf() -> void (*)(void*)
{
    if constexpr (std::is_base_of_v<Object, T> && !std::is_abstract_v<T> && !std::is_trivially_destructible_v<T>)
        return &DestroyObject<T>;
    else
        return nullptr;
}

} // namespace detail

// A declared member: lets the declaration chain attributes.
template <class Member> class MemberRef
{
public:
    explicit MemberRef(Member* member) : m_Member(member) {}
    template <class A, class... Args> MemberRef& Attribute(TypeTag<A>, Args&&... args);
    Member* Get() const { return m_Member; }

private:
    Member* m_Member;
};

template <class T> class ClassBuilder : public ClassBuilderBase
{
public:
    using ClassBuilderBase::ClassBuilderBase;
    using Described = T;

    // An instance field: a data member of T (or of a base of T).
    template <class U, class Owner>
    MemberRef<qorvax::Field> Field(const char* name, U Owner::*member, uint16_t flags = kFieldPublic)
    {
        static_assert(!std::is_pointer_v<U> || detail::ManagedPointer<U>, "reference fields point to managed classes");
        static_assert(!std::is_pointer_v<U> ||
                          std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<U>>>,
                      "store interface-typed fields as Object* and name the interface: Field(name, &T::m, flags, type<I>)");
        U T::*own = member;
        static_assert(sizeof own == sizeof(ptrdiff_t));
        return MemberRef<qorvax::Field>(
            AddField(name, TypeOf<U>(), detail::DataMemberOffset(&own) + kDataShift, flags, nullptr));
    }
    // An instance field whose managed type differs from its C++ type (interface-typed references).
    template <class U, class Owner, class Declared>
    MemberRef<qorvax::Field> Field(const char* name, U Owner::*member, uint16_t flags, TypeTag<Declared>)
    {
        static_assert(sizeof(U) == sizeof(void*) || !std::is_pointer_v<U>);
        U T::*own = member;
        static_assert(sizeof own == sizeof(ptrdiff_t));
        return MemberRef<qorvax::Field>(
            AddField(name, TypeOf<Declared>(), detail::DataMemberOffset(&own) + kDataShift, flags, nullptr));
    }
    template <class U> MemberRef<qorvax::Field> StaticField(const char* name, U* address, uint16_t flags = kFieldPublic)
    {
        return MemberRef<qorvax::Field>(AddField(name, TypeOf<U>(), 0, flags | kFieldStatic, address));
    }
    template <class U> MemberRef<qorvax::Field> Constant(const char* name, U value)
    {
        return MemberRef<qorvax::Field>(AddLiteral(name, TypeOf<U>(), static_cast<int64_t>(value)));
    }

    template <class R, class Owner, class... A>
    MemberRef<qorvax::Method> Method(const char* name, R (Owner::*fn)(A...), uint16_t flags = kMethodPublic)
    {
        using C = detail::ThunkClass<T>;
        using Shared = R (C::*)(A...);
        Shared shared = static_cast<Shared>(static_cast<R (T::*)(A...)>(fn));
        return MemberRef<qorvax::Method>(
            AddMethod(name, detail::kMemberShape<C, Shared, R, A...>, &shared, sizeof shared, flags));
    }
    template <class R, class Owner, class... A>
    MemberRef<qorvax::Method> Method(const char* name, R (Owner::*fn)(A...) const, uint16_t flags = kMethodPublic)
    {
        using C = detail::ThunkClass<T>;
        using Shared = R (C::*)(A...) const;
        Shared shared = static_cast<Shared>(static_cast<R (T::*)(A...) const>(fn));
        return MemberRef<qorvax::Method>(
            AddMethod(name, detail::kMemberShape<C, Shared, R, A...>, &shared, sizeof shared, flags));
    }
    template <class R, class... A>
    MemberRef<qorvax::Method> Method(const char* name, R (*fn)(A...), uint16_t flags = kMethodPublic)
    {
        return MemberRef<qorvax::Method>(
            AddMethod(name, detail::kStaticShape<R, A...>, &fn, sizeof fn, flags | kMethodStatic));
    }
    template <class F> MemberRef<qorvax::Method> VirtualMethod(const char* name, F fn, uint16_t flags = kMethodPublic)
    {
        return Method(name, fn, flags | kMethodVirtual);
    }
    // A generic method definition: `fn` is what its instances run, but the open definition itself
    // is not callable, and method lookups by name pass it by.
    template <class F> MemberRef<qorvax::Method> GenericMethod(const char* name, F fn, uint16_t flags = kMethodPublic)
    {
        MemberRef<qorvax::Method> m = Method(name, fn, flags);
        SetGenericMethod(m.Get(), false);
        return m;
    }
    // The managed constructor `.ctor`: an ordinary method, run after allocation.
    template <class F> MemberRef<qorvax::Method> Constructor(F fn) { return Method(".ctor", fn); }
    // `Finalize`, run on the finaliser thread once the object is unreachable.
    template <class Owner> void Finalizer(void (Owner::*fn)())
    {
        SetFinalizer(Method("Finalize", fn, kMethodVirtual | 0x4).Get());
    }
    template <class G, class S = std::nullptr_t>
    MemberRef<qorvax::Property> Property(const char* name, G getter, S setter = nullptr)
    {
        qorvax::Method* get = nullptr;
        qorvax::Method* set = nullptr;
        if constexpr (!std::is_null_pointer_v<G>)
            get = Method(AccessorName("get_", name), getter).Get();
        if constexpr (!std::is_null_pointer_v<S>)
            set = Method(AccessorName("set_", name), setter).Get();
        return MemberRef<qorvax::Property>(AddProperty(name, get, set));
    }

    template <class I> void Implements(TypeTag<I>)
    {
        static_assert(std::is_base_of_v<I, T> || !std::is_base_of_v<Object, T>,
                      "a class implements an interface by deriving from it");
        AddInterface(ClassOf<I>());
    }
    template <class Outer> void DeclaringType(TypeTag<Outer>) { SetDeclaringType(ClassOf<Outer>()); }
    template <class... Args> void GenericInstance(TypeTag<Args>...)
    {
        Class* const arguments[] = {detail::ClassOfStored<Args>()...};
        SetGenericInstance(arguments, sizeof...(Args));
    }
    void Serializable() { AddFlags(kTypeSerializable); }
    void Abstract() { AddFlags(kTypeAbstract); }
    void Sealed() { AddFlags(kTypeSealed); }
    // T overrides Object::VisitReferences for references kept in native storage.
    void NativeReferences() { SetNativeReferences(); }
    // Current answers this member of T, so native callers may read it without the call.
    template <class Owner> void CurrentIsField(Object* Owner::*member)
    {
        Object* T::*own = member;
        SetCurrentFieldOffset(detail::DataMemberOffset(&own));
    }
    template <class A, class... Args> void Attribute(TypeTag<A>, Args&&... args);

private:
    // Field offsets count the object header; a value type's data starts after it when boxed.
    static constexpr int32_t kDataShift =
        std::is_base_of_v<Object, T> ? 0 : static_cast<int32_t>(kObjectHeaderSize);
};

const char* InternName(std::string text);
void MarkFlagsEnum(ClassBuilderBase& builder);

// Enum members are literal fields of the enum class.
template <class E> class EnumBuilder : public ClassBuilderBase
{
public:
    using ClassBuilderBase::ClassBuilderBase;
    void Value(const char* name, E value)
    {
        AddLiteral(name, m_Class->GetType(), static_cast<int64_t>(value));
    }
    // [Flags]: ToString and Parse use comma lists.
    void Flags() { MarkFlagsEnum(*this); }
};

// Describes how ClassOf<T> builds T's class. Specialised for the core classes; the default reads
// the declaration macros.
// True for a class instantiated from a generic declaration itself; a class deriving from a generic
// instance is an ordinary class.
template <class T> constexpr bool DeclaresGenericInstance()
{
    if constexpr (requires { typename T::QorvaxGenericSelf; })
        return std::is_same_v<typename T::QorvaxGenericSelf, T>;
    else
        return false;
}

template <class T, class Enable = void> struct ClassTraits
{
    static constexpr ClassName Name() { return T::kQorvaxName; }
    static constexpr ClassKind Kind()
    {
        if constexpr (std::is_base_of_v<Object, T>)
            return ClassKind::Reference;
        else if constexpr (std::is_base_of_v<Interface, T>)
            return ClassKind::Interface;
        else
            return ClassKind::ValueType;
    }
    static constexpr ElementType Code()
    {
        if constexpr (DeclaresGenericInstance<T>())
            return ElementType::GenericInst;
        else if constexpr (std::is_base_of_v<Object, T> || std::is_base_of_v<Interface, T>)
            return ElementType::Class;
        else
            return ElementType::ValueType;
    }
    static void Describe(ClassBuilder<T>& c)
    {
        static_assert(std::is_same_v<typename T::QorvaxSelf, T>,
                      "every managed class declares itself (QORVAX_CLASS inside its own body)");
        static_assert(std::is_base_of_v<Object, T> || std::is_base_of_v<Interface, T> ||
                          (std::is_trivially_copyable_v<T> && !std::is_polymorphic_v<T>),
                      "a value type is trivially copyable and has no virtual functions");
        if constexpr (requires { typename T::QorvaxParent; })
        {
            static_assert(std::is_base_of_v<typename T::QorvaxParent, T>);
            c.SetParent(ClassOf<typename T::QorvaxParent>());
        }
        // What a base class states about each class deriving from it (it sees the derived type).
        if constexpr (requires { T::QorvaxDescribeInherited(c); })
            T::QorvaxDescribeInherited(c);
        T::QorvaxDescribe(c);
    }
};

template <class E> struct ClassTraits<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static constexpr ClassName Name() { return QorvaxEnumName(static_cast<E*>(nullptr)); }
    static constexpr ClassKind Kind() { return ClassKind::Enum; }
    static constexpr ElementType Code() { return ElementType::ValueType; }
    static void Describe(ClassBuilder<E>& c);
};

void FinishEnum(ClassBuilderBase& builder, Class* underlying);

template <class E> void ClassTraits<E, std::enable_if_t<std::is_enum_v<E>>>::Describe(ClassBuilder<E>& c)
{
    FinishEnum(c, ClassOf<std::underlying_type_t<E>>());
    EnumBuilder<E> values(c.GetClass());
    QorvaxDescribeEnum(static_cast<E*>(nullptr), values);
}

// Array<T>: the array class of T's class. Its objects are built as Array<T>, so C++ code sees
// the dynamic type it casts to.
template <class T> struct ClassTraits<Array<T>, void>
{
    static Class* Get()
    {
        static Class* const k = [] {
            Class* array = detail::ClassOfStored<T>()->GetArrayClass(1);
            ClassBuilderBase::SetTypedConstruct(array, [](void* memory) { ::new (memory) Array<T>(); },
                                                detail::DestructorOf<Array<T>>());
            return array;
        }();
        return k;
    }
};

namespace detail
{
// What building a class needs to know of it, as plain data, so one function builds every class.
struct ClassRecipe
{
    ClassName name;
    ClassKind kind;
    size_t cppSize;
    ElementType code;
    void (*construct)(void* memory); // null for abstract and non-reference classes
    void (*destroy)(void* object);   // null where destruction does nothing
    void (*describe)(Class* klass);
    std::atomic<Class*>* ready;
    Class** building;
};
Class* BuildClassFrom(const ClassRecipe& recipe);

template <class T> void ConstructObject(void* memory)
{
    ::new (memory) T();
}

template <class T> constexpr auto ConstructorOf() -> void (*)(void*)
{
    if constexpr (std::is_base_of_v<Object, T> && !std::is_abstract_v<T>)
        return &ConstructObject<T>;
    else
        return nullptr;
}

template <class T> void DescribeClass(Class* klass)
{
    ClassBuilder<T> builder(klass);
    ClassTraits<T>::Describe(builder);
}
} // namespace detail

template <class T> Class* BuildClass()
{
    using Traits = ClassTraits<T>;
    if constexpr (requires { Traits::Get(); })
        return Traits::Get();
    else
    {
        static constexpr detail::ClassRecipe kRecipe{Traits::Name(),
                                                     Traits::Kind(),
                                                     std::is_same_v<T, Void> ? 0 : sizeof(T),
                                                     Traits::Code(),
                                                     detail::ConstructorOf<T>(),
                                                     detail::DestructorOf<T>(),
                                                     &detail::DescribeClass<T>,
                                                     &detail::ClassSlot<T>::ready,
                                                     &detail::ClassSlot<T>::building};
        return detail::BuildClassFrom(kRecipe);
    }
}

// The class of a C++ managed type (built on first use).
template <class T> Class* ClassOf()
{
    using D = std::remove_cv_t<T>;
    if constexpr (requires { ClassTraits<D>::Get(); })
        return ClassTraits<D>::Get();
    else
    {
        if (Class* k = detail::ClassSlot<D>::ready.load(std::memory_order_acquire))
            return k;
        return BuildClass<D>();
    }
}

// The type descriptor of a C++ field, parameter or return type.
template <class T> const Type* TypeOf()
{
    if constexpr (std::is_void_v<T>)
        return ClassOf<Void>()->GetType();
    else if constexpr (std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>)
        return detail::ClassOfStored<std::remove_cvref_t<T>>()->GetByRefType();
    else
        return detail::ClassOfStored<std::remove_cvref_t<T>>()->GetType();
}

template <class T> inline T* DownCast(Object* object)
{
    // Managed casts: null stays null, another class raises InvalidCastException.
    if (!object)
        return nullptr;
    Class* target = ClassOf<T>();
    if (!object->GetClass()->IsSubclassOf(target))
        RaiseInvalidCast(object->GetClass(), target);
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<T*>(object);
    else
        return dynamic_cast<T*>(object);
}

} // namespace qorvax

// A class's description (a thunk for each of its members) is compiled where ClassOf first builds
// it, which is every file naming the class unless its header says QORVAX_DESCRIBED_IN_SOURCE after
// the class, at global scope, and its source file QORVAX_DESCRIBE_CLASS: then it is compiled once.
#define QORVAX_DESCRIBED_IN_SOURCE(...) extern template void ::qorvax::detail::DescribeClass<__VA_ARGS__>(::qorvax::Class*)
#define QORVAX_DESCRIBE_CLASS(...) template void ::qorvax::detail::DescribeClass<__VA_ARGS__>(::qorvax::Class*)

// Inside a reference class, an interface or a generic class body. `Self` derives from `Parent`
// (use qorvax::Object for the root class); follow with the describing body { c.Field(...); }.
#define QORVAX_CLASS(Self, Parent, ImageName, NameSpace, Name)                                            \
public:                                                                                                    \
    using QorvaxSelf = Self;                                                                               \
    using QorvaxParent = Parent;                                                                           \
    static constexpr ::qorvax::ClassName kQorvaxName{ImageName, NameSpace, Name};                         \
    template <class QorvaxBuilder> static void QorvaxDescribe([[maybe_unused]] QorvaxBuilder& c)

// Inside an interface body (no parent class).
#define QORVAX_INTERFACE(Self, ImageName, NameSpace, Name)                                                 \
public:                                                                                                    \
    using QorvaxSelf = Self;                                                                               \
    static constexpr ::qorvax::ClassName kQorvaxName{ImageName, NameSpace, Name};                         \
    template <class QorvaxBuilder> static void QorvaxDescribe([[maybe_unused]] QorvaxBuilder& c)

// Inside a generic class template: the instance's class, named like its definition ("List`1").
#define QORVAX_GENERIC_CLASS(Self, Parent, ImageName, NameSpace, Name)                                    \
public:                                                                                                    \
    using QorvaxSelf = Self;                                                                               \
    using QorvaxParent = Parent;                                                                           \
    using QorvaxGenericSelf = Self;                                                                        \
    static constexpr ::qorvax::ClassName kQorvaxName{ImageName, NameSpace, Name};                         \
    template <class QorvaxBuilder> static void QorvaxDescribe([[maybe_unused]] QorvaxBuilder& c)

// Inside a value-type struct (trivially copyable, no virtual functions).
#define QORVAX_STRUCT(Self, ImageName, NameSpace, Name)                                                    \
public:                                                                                                    \
    using QorvaxSelf = Self;                                                                               \
    static constexpr ::qorvax::ClassName kQorvaxName{ImageName, NameSpace, Name};                         \
    template <class QorvaxBuilder> static void QorvaxDescribe([[maybe_unused]] QorvaxBuilder& c)

// After an enum, in the enum's namespace: QORVAX_ENUM(PlayMode, ...) { c.Value("A", PlayMode::A); }
#define QORVAX_ENUM(Enum, ImageName, NameSpace, Name)                                                      \
    constexpr ::qorvax::ClassName QorvaxEnumName(Enum*) { return {ImageName, NameSpace, Name}; }               \
    inline void QorvaxDescribeEnum(Enum*, ::qorvax::EnumBuilder<Enum>& c)
