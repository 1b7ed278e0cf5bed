#include "Kits/Qorvax/Core.h"

#include "Kits/Qorvax/Array.h"
#include "Kits/Qorvax/EnumUtil.h"
#include "Kits/Qorvax/Exception.h"
#include "Kits/Qorvax/Format.h"
#include "Kits/Qorvax/String.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace qorvax
{
void ObsoleteAttribute::ctor(const char* message)
{
    m_Message = StringNew(message);
}


void ClassTraits<Object>::Describe(ClassBuilder<Object>& c)
{
    c.VirtualMethod("ToString", &Object::ToString);
    c.VirtualMethod("Equals", &Object::Equals);
    c.VirtualMethod("GetHashCode", &Object::GetHashCode);
}

String* Object::ToString()
{
    Class* k = GetClass();
    if (!k->IsValueType())
        return StringNew(k->GetFullName());
    const void* data = Unbox(this);
    if (k->IsEnum())
        return StringNew(EnumToString(k, EnumValueAt(k, data)));
    switch (k->GetType()->code)
    {
    case ElementType::Boolean:
        return StringNew(*static_cast<const bool*>(data) ? "True" : "False");
    case ElementType::Char:
        return StringNew(std::u16string_view(static_cast<const char16_t*>(data), 1));
    case ElementType::I1:
        return StringNew(FormatInt64(*static_cast<const int8_t*>(data)));
    case ElementType::U1:
        return StringNew(FormatInt64(*static_cast<const uint8_t*>(data)));
    case ElementType::I2:
        return StringNew(FormatInt64(*static_cast<const int16_t*>(data)));
    case ElementType::U2:
        return StringNew(FormatInt64(*static_cast<const uint16_t*>(data)));
    case ElementType::I4:
        return StringNew(FormatInt64(*static_cast<const int32_t*>(data)));
    case ElementType::U4:
        return StringNew(FormatInt64(*static_cast<const uint32_t*>(data)));
    case ElementType::I8:
    case ElementType::I:
        return StringNew(FormatInt64(*static_cast<const int64_t*>(data)));
    case ElementType::U8:
        return StringNew(FormatUInt64(*static_cast<const uint64_t*>(data)));
    case ElementType::R4:
        return StringNew(FormatDouble(*static_cast<const float*>(data), {}, 7));
    case ElementType::R8:
        return StringNew(FormatDouble(*static_cast<const double*>(data), {}, 15));
    default:
        if (Method* m = k->GetMethod("ToString", 0); m && m->GetClass() == k)
            return static_cast<String*>(m->CallRaw(Unbox(this), nullptr));
        return StringNew(k->GetFullName());
    }
}

namespace
{
// A value type's own Equals(object) or GetHashCode(), when its class declares one.
Method* DeclaredValueMethod(Class* k, const char* name, int32_t parameters)
{
    Method* m = k->GetMethod(name, parameters);
    return m && m->GetClass() == k && m->IsInstance() ? m : nullptr;
}

template <class F> bool FloatValuesEqual(F a, F b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Equal floats hash alike: both zeros as one, every not-a-number as one.
template <class F> int32_t FloatValueHash(F value)
{
    if (value == F(0))
        return 0;
    if (std::isnan(value))
        return 0x7FC00000;
    if constexpr (sizeof(F) == 4)
        return std::bit_cast<int32_t>(value);
    else
    {
        const auto bits = std::bit_cast<int64_t>(value);
        return static_cast<int32_t>(bits ^ (bits >> 32));
    }
}
} // namespace

// Boxed values compare by value: floats as numbers (not-a-number equal to itself), value types
// through their own Equals when they declare one, other values by their bytes.
bool Object::Equals(Object* other)
{
    if (other == this)
        return true;
    if (!other)
        return false;
    Class* k = GetClass();
    if (!k->IsValueType() || other->GetClass() != k)
        return false;
    if (!k->IsEnum())
    {
        switch (k->GetType()->code)
        {
        case ElementType::R4:
            return FloatValuesEqual(*static_cast<const float*>(Unbox(this)), *static_cast<const float*>(Unbox(other)));
        case ElementType::R8:
            return FloatValuesEqual(*static_cast<const double*>(Unbox(this)), *static_cast<const double*>(Unbox(other)));
        default:
            if (Method* m = DeclaredValueMethod(k, "Equals", 1))
            {
                void* args[] = {other};
                return *static_cast<const bool*>(Unbox(m->CallRaw(Unbox(this), args)));
            }
        }
    }
    return std::memcmp(Unbox(this), Unbox(other), size_t(k->GetInstanceSize()) - kObjectHeaderSize) == 0;
}

int32_t Object::GetHashCode()
{
    Class* k = GetClass();
    if (!k->IsValueType())
    {
        uintptr_t address = reinterpret_cast<uintptr_t>(this) >> 4;
        return static_cast<int32_t>(address ^ (address >> 32));
    }
    if (!k->IsEnum())
    {
        switch (k->GetType()->code)
        {
        case ElementType::R4:
            return FloatValueHash(*static_cast<const float*>(Unbox(this)));
        case ElementType::R8:
            return FloatValueHash(*static_cast<const double*>(Unbox(this)));
        default:
            if (Method* m = DeclaredValueMethod(k, "GetHashCode", 0))
                return *static_cast<const int32_t*>(Unbox(m->CallRaw(Unbox(this), nullptr)));
        }
    }
    const auto* bytes = static_cast<const unsigned char*>(Unbox(this));
    size_t size = size_t(k->GetInstanceSize()) - kObjectHeaderSize;
    if (size <= 4)
    {
        int32_t value = 0;
        std::memcpy(&value, bytes, size);
        return value;
    }
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return static_cast<int32_t>(hash);
}

Object* Box(Class* klass, const void* data)
{
    Object* boxed = ObjectNew(klass);
    size_t size = size_t(klass->GetInstanceSize()) - kObjectHeaderSize;
    if (size)
        std::memcpy(Unbox(boxed), data, size);
    return boxed;
}

void* Unbox(Object* boxed)
{
    return reinterpret_cast<char*>(boxed) + kObjectHeaderSize;
}

void* UnboxChecked(Object* boxed, Class* expected)
{
    if (!boxed)
        RaiseNullReference("");
    Class* actual = boxed->GetClass();
    // An enum unboxes as its underlying type and back.
    Class* a = actual->IsEnum() ? actual->GetEnumBaseType() : actual;
    Class* e = expected->IsEnum() ? expected->GetEnumBaseType() : expected;
    if (a != e)
        RaiseInvalidCast(actual, expected);
    return Unbox(boxed);
}

String* SystemType::get_Name()
{
    return StringNew(GetRuntimeClass()->GetName());
}

String* SystemType::get_FullName()
{
    return StringNew(GetRuntimeClass()->GetFullName());
}

String* SystemType::get_Namespace()
{
    return StringNew(GetRuntimeClass()->GetNamespace());
}

bool SystemType::IsAssignableFrom(SystemType* other)
{
    return other && other->GetRuntimeClass()->IsSubclassOf(GetRuntimeClass());
}

bool SystemType::IsSubclassOf(SystemType* other)
{
    if (!other)
        RaiseArgumentNull("c");
    return other->GetRuntimeClass() != GetRuntimeClass() && GetRuntimeClass()->HasParent(other->GetRuntimeClass());
}

Object* Class::GetSystemType()
{
    std::lock_guard<std::recursive_mutex> lock(detail::ClassBuildMutex());
    if (!m_SystemTypeHandle)
    {
        auto* type = static_cast<SystemType*>(ObjectNew(ClassOf<SystemType>()));
        type->_impl.value = reinterpret_cast<intptr_t>(this);
        m_SystemTypeHandle = GCHandleNew(type);
    }
    return GCHandleGetTarget(m_SystemTypeHandle);
}

SystemType* SystemTypeOf(Class* klass)
{
    return klass ? static_cast<SystemType*>(klass->GetSystemType()) : nullptr;
}

Class* ClassFromSystemType(Object* type)
{
    if (!type)
        return nullptr;
    return DownCast<SystemType>(type)->GetRuntimeClass();
}

} // namespace qorvax

QORVAX_DESCRIBE_CLASS(qorvax::ValueType);
QORVAX_DESCRIBE_CLASS(qorvax::Enum);
QORVAX_DESCRIBE_CLASS(qorvax::SystemType);
QORVAX_DESCRIBE_CLASS(qorvax::Attribute);
QORVAX_DESCRIBE_CLASS(qorvax::FlagsAttribute);
QORVAX_DESCRIBE_CLASS(qorvax::NonSerializedAttribute);
QORVAX_DESCRIBE_CLASS(qorvax::ObsoleteAttribute);
