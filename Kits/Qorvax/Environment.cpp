#include "Kits/Qorvax/Environment.h"

#include "Kits/Qorvax/Exception.h"

#include <cstdlib>

namespace qorvax
{
String* Environment::GetEnvironmentVariable(const String* name)
{
    if (!name)
        RaiseArgumentNull("variable");
    const char* value = std::getenv(name->ToUTF8().c_str());
    return value ? StringNew(value) : nullptr;
}
} // namespace qorvax
