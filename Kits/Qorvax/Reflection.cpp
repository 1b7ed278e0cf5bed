#include "Kits/Qorvax/Reflection.h"

#include "Kits/Qorvax/Declare.h"
#include "Kits/Qorvax/Exception.h"
#include "Kits/Qorvax/Runtime.h"

#include <cstdlib>
#include <cstring>

namespace qorvax
{

char* TypeGetNameAllocated(const Type* type)
{
    std::string name = TypeName(*type);
    char* copy = static_cast<char*>(std::malloc(name.size() + 1));
    if (copy)
        std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

void RuntimeFree(void* memory)
{
    std::free(memory);
}

Class* TypeGetClassOrElementClass(const Type* type)
{
    if (!type || !type->klass)
        return nullptr;
    Class* element = type->klass->GetElementClass();
    return element ? element : type->klass;
}

Object* ObjectNewOrNull(Class* klass)
{
    if (!klass)
        return nullptr;
    try
    {
        return ObjectNew(klass);
    }
    catch (const ManagedException&)
    {
        return nullptr;
    }
}

Class* FindTypeByQualifiedName(const std::string& qualified)
{
    std::string name = qualified;
    std::string assembly;
    if (size_t comma = name.find(','); comma != std::string::npos)
    {
        assembly = name.substr(comma + 1);
        name.resize(comma);
        size_t begin = assembly.find_first_not_of(' ');
        assembly = begin == std::string::npos ? std::string() : assembly.substr(begin);
        if (size_t next = assembly.find(','); next != std::string::npos)
            assembly.resize(next); // version, culture and key are not compared
    }
    for (char& c : name)
        if (c == '+')
            c = '/';
    size_t slash = name.find('/');
    size_t dot = name.rfind('.', slash);
    std::string nameSpace = dot == std::string::npos ? std::string() : name.substr(0, dot);
    std::string shortName = dot == std::string::npos ? name : name.substr(dot + 1);
    if (assembly.empty())
        return FindClassAnywhere(nameSpace, shortName);
    Assembly* a = AssemblyOpen(GetRootDomain(), assembly);
    return a ? FindClass(AssemblyGetImage(a), nameSpace, shortName) : nullptr;
}

Method* FindMethodByParameters(const Class* klass, const std::string& name, const std::vector<Class*>& parameters)
{
    for (const Class* k = klass; k; k = k->GetParent())
        for (Method* m : k->GetMethods())
        {
            if (m->GetName() != name || m->GetParameterCount() != static_cast<int32_t>(parameters.size()))
                continue;
            bool same = true;
            for (size_t i = 0; i < parameters.size() && same; ++i)
                same = m->GetParameterType(static_cast<int32_t>(i))->klass == parameters[i];
            if (same)
                return m;
        }
    return nullptr;
}

Class* MakeGenericInstance(const Class* definition, const std::vector<Class*>& arguments)
{
    if (!definition || !definition->IsGenericDefinition())
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(detail::ClassBuildMutex());
    for (Class* instance : definition->GetGenericInstances())
        if (instance->GetGenericArguments() == arguments)
            return instance;
    std::vector<Class*> shared = arguments;
    bool anyShared = false;
    for (Class*& argument : shared)
        if (argument && !argument->IsValueType() && argument != ClassOf<Object>())
        {
            argument = ClassOf<Object>();
            anyShared = true;
        }
    if (anyShared)
        for (Class* instance : definition->GetGenericInstances())
            if (instance->GetGenericArguments() == shared)
                return instance;
    return nullptr;
}

std::string AssemblyQualifiedName(const Class* klass)
{
    std::string name = klass->GetFullName();
    for (char& c : name)
        if (c == '/')
            c = '+';
    std::string assembly = klass->GetImage() ? klass->GetImage()->GetName() : std::string();
    if (assembly.size() > 4 && (assembly.ends_with(".dll") || assembly.ends_with(".exe")))
        assembly.resize(assembly.size() - 4);
    return assembly.empty() ? name : name + ", " + assembly;
}

String* MethodInfo::get_Name()
{
    return StringNew(GetRuntimeMethod()->GetName().c_str());
}

MethodInfo* MethodInfoOf(const Method* method)
{
    if (!method)
        return nullptr;
    auto* info = static_cast<MethodInfo*>(ObjectNew(ClassOf<MethodInfo>()));
    info->_impl.value = reinterpret_cast<intptr_t>(method);
    return info;
}

const Method* MethodFromInfo(const MethodInfo* info)
{
    return info ? info->GetRuntimeMethod() : nullptr;
}

} // namespace qorvax

QORVAX_DESCRIBE_CLASS(qorvax::MethodInfo);
