#pragma once
// Reflection beyond the metadata records: type names, lookup by assembly-qualified name, methods by
// parameter types and generic instances by their arguments.
#include "Kits/Qorvax/Metadata.h"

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
// instantiated the template, so one never built answers null.
Class* MakeGenericInstance(const Class* definition, const std::vector<Class*>& arguments);

} // namespace qorvax
