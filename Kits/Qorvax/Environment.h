#pragma once
// System.Environment: the process's environment variables.
#include "Kits/Qorvax/Qorvax.h"

namespace qorvax::Environment
{
// Null when the variable is not set; a null name raises ArgumentNullException.
String* GetEnvironmentVariable(const String* name);
} // namespace qorvax::Environment
