#pragma once
// Reflection beyond the metadata records: type names, lookup by assembly-qualified name, methods by
// parameter types and generic instances by their arguments.
#include "Kits/Qorvax/Metadata.h"
#include "Kits/Qorvax/Qorvax.h"

#include <string>
#include <vector>

namespace qorvax
{

// The type's name as a newly allocated C string; free it with RuntimeFree.
char* TypeGetNameAllocated(const Type* type);
void RuntimeFree(void* memory);
// The class of a type; for an array type its element class.
Class* TypeGetClassOrElementClass(const Type* type);
// Allocates without a constructor; null when the allocation raises.
Object* ObjectNewOrNull(Class* klass);

// "Namespace.Name, Assembly" (the assembly part optional, searched everywhere without it; nested
// classes as "Outer+Inner"); null when not found.
Class* FindTypeByQualifiedName(const std::string& name);
// The first method of that name whose parameters are exactly these classes, base classes searched.
Method* FindMethodByParameters(const Class* klass, const std::string& name, const std::vector<Class*>& parameters);
// The instance of a generic definition for these arguments. Instances exist only where C++ code
// instantiated the template; an argument that is a reference type falls back to the shared
// instance over System.Object (reference types share one compiled body), so only value-type
// arguments never built answer null.
Class* MakeGenericInstance(const Class* definition, const std::vector<Class*>& arguments);
// "Namespace.Name, Assembly" with the assembly's name without its extension.
std::string AssemblyQualifiedName(const Class* klass);

// System.Reflection.MethodInfo: the reflection object of a method.
class MethodInfo : public Object
{
public:
    IntPtr _impl; // the Method

    const Method* GetRuntimeMethod() const { return reinterpret_cast<const Method*>(_impl.value); }
    String* get_Name();
    bool get_IsStatic() { return !GetRuntimeMethod()->IsInstance(); }
    QORVAX_CLASS(MethodInfo, Object, "mscorlib.dll", "System.Reflection", "MethodInfo")
    {
        c.Field("_impl", &MethodInfo::_impl, kFieldPrivate);
        c.Property("Name", &MethodInfo::get_Name);
        c.Property("IsStatic", &MethodInfo::get_IsStatic);
    }
};

// A new MethodInfo of the method; null for null.
MethodInfo* MethodInfoOf(const Method* method);
// The method of a MethodInfo; null for null.
const Method* MethodFromInfo(const MethodInfo* info);

} // namespace qorvax

QORVAX_DESCRIBED_IN_SOURCE(qorvax::MethodInfo);
