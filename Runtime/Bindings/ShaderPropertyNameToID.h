#pragma once
#include <cstdint>

#include "Runtime/Qorvax/ScriptingWrapper.h"

// The shader property identifier of a script's property name, registering the name when it is new;
// -1 for a null string. Every script form that takes a property name goes through it.
int32_t ShaderPropertyNameToID(ScriptingStringArg name);
