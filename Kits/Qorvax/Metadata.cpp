#include "Kits/Qorvax/Metadata.h"

#include "Kits/Qorvax/Declare.h"
#include "Kits/Qorvax/Heap.h"

#include <algorithm>

namespace qorvax
{

namespace
{

bool ListHas(const std::vector<CustomAttribute>& list, const Class* attribute)
{
    for (const CustomAttribute& a : list)
        if (a.klass->IsSubclassOf(attribute))
            return true;
    return false;
}

bool Implements(const Class* klass, const Class* interfaceClass)
{
    for (const Class* i : klass->GetInterfaces())
        if (i == interfaceClass || Implements(i, interfaceClass))
            return true;
    return false;
}

} // namespace

bool Field::HasAttribute(const Class* attribute) const
{
    return ListHas(m_Attributes, attribute);
}

bool Method::HasAttribute(const Class* attribute) const
{
    return ListHas(m_Attributes, attribute);
}

bool Property::HasAttribute(const Class* attribute) const
{
    return ListHas(m_Attributes, attribute);
}

bool Class::HasAttribute(const Class* attribute) const
{
    return ListHas(m_Attributes, attribute);
}

std::string Method::GetFullName() const
{
    std::string text = m_Class->GetFullName() + "::" + m_Name + "(";
    for (size_t i = 0; i < m_Parameters.size(); ++i)
    {
        if (i)
            text += ",";
        text += TypeName(*m_Parameters[i]);
    }
    return text + ")";
}

bool Method::SameSignature(const Method& other) const
{
    if (m_Name != other.m_Name || m_Parameters.size() != other.m_Parameters.size())
        return false;
    for (size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i]->klass != other.m_Parameters[i]->klass ||
            m_Parameters[i]->byRef != other.m_Parameters[i]->byRef)
            return false;
    return true;
}

std::string Class::GetFullName() const
{
    if (m_DeclaringType)
        return m_DeclaringType->GetFullName() + "/" + m_Name;
    return m_Namespace.empty() ? m_Name : m_Namespace + "." + m_Name;
}

int32_t Class::GetElementSize() const
{
    return ElementSizeOf(m_ByVal);
}

bool Class::IsOrImplements(const Class* target) const
{
    for (const Class* k = this; k; k = k->m_Parent)
        if (k == target || Implements(k, target))
            return true;
    return false;
}

Field* Class::GetField(const std::string& name) const
{
    for (const Class* k = this; k; k = k->m_Parent)
        for (Field* f : k->m_Fields)
            if (f->GetName() == name)
                return f;
    return nullptr;
}

Property* Class::GetProperty(const std::string& name) const
{
    for (const Class* k = this; k; k = k->m_Parent)
        for (Property* p : k->m_Properties)
            if (p->GetName() == name)
                return p;
    return nullptr;
}

Method* Class::GetMethod(const std::string& name, int32_t parameterCount) const
{
    for (const Class* k = this; k; k = k->m_Parent)
        for (Method* m : k->m_Methods)
            if (m->GetName() == name && (parameterCount < 0 || m->GetParameterCount() == parameterCount))
                return m;
    return nullptr;
}

Class* MakeArrayClass(Class* element, int32_t rank);

Class* Class::GetArrayClass(int32_t rank)
{
    std::lock_guard<std::recursive_mutex> lock(detail::ClassBuildMutex());
    auto it = m_ArrayClasses.find(rank);
    if (it != m_ArrayClasses.end())
        return it->second;
    Class* array = MakeArrayClass(this, rank);
    m_ArrayClasses[rank] = array;
    return array;
}

Class* Image::FindClass(const std::string& nameSpace, const std::string& name) const
{
    auto it = m_ByName.find({nameSpace, name});
    return it == m_ByName.end() ? nullptr : it->second;
}

void Image::AddClass(Class* klass, const std::string& lookupName)
{
    m_ByName[{klass->GetNamespace(), lookupName}] = klass;
    if (std::find(m_Classes.begin(), m_Classes.end(), klass) == m_Classes.end())
        m_Classes.push_back(klass);
}

int32_t ElementSizeOf(const Type& type)
{
    if (type.byRef)
        return -1;
    switch (type.code)
    {
    case ElementType::Void:
        return 0;
    case ElementType::Boolean:
    case ElementType::I1:
    case ElementType::U1:
        return 1;
    case ElementType::Char:
    case ElementType::I2:
    case ElementType::U2:
        return 2;
    case ElementType::I4:
    case ElementType::U4:
    case ElementType::R4:
        return 4;
    case ElementType::I8:
    case ElementType::U8:
    case ElementType::R8:
        return 8;
    case ElementType::ValueType:
        if (type.klass->IsEnum())
            return type.klass->GetEnumBaseType()->GetElementSize();
        return type.klass->GetInstanceSize() - static_cast<int32_t>(kObjectHeaderSize);
    case ElementType::GenericInst:
        if (type.klass->IsValueType())
            return type.klass->GetInstanceSize() - static_cast<int32_t>(kObjectHeaderSize);
        return sizeof(void*);
    case ElementType::I:
    case ElementType::U:
    case ElementType::Ptr:
    case ElementType::String:
    case ElementType::Class:
    case ElementType::Var:
    case ElementType::Array:
    case ElementType::Object:
    case ElementType::SzArray:
    case ElementType::MVar:
        return sizeof(void*);
    default:
        return -1;
    }
}

std::string TypeName(const Type& type)
{
    std::string name = type.klass ? type.klass->GetFullName() : "?";
    if (type.klass && type.klass->IsGenericInstance())
    {
        name += "[";
        const auto& args = type.klass->GetGenericArguments();
        for (size_t i = 0; i < args.size(); ++i)
        {
            if (i)
                name += ",";
            name += args[i]->GetFullName();
        }
        name += "]";
    }
    return type.byRef ? name + "&" : name;
}

bool IsReferenceType(const Type& type)
{
    if (type.byRef)
        return false;
    switch (type.code)
    {
    case ElementType::String:
    case ElementType::Class:
    case ElementType::Object:
    case ElementType::SzArray:
    case ElementType::Array:
        return true;
    case ElementType::GenericInst:
        return !type.klass->IsValueType();
    default:
        return false;
    }
}

} // namespace qorvax
