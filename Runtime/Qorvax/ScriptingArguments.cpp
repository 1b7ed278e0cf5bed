#include "Runtime/Qorvax/ScriptingArguments.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

ScriptingArguments::ScriptingArguments()
{
    std::memset(values, 0, sizeof(values));
    std::memset(arguments, 0, sizeof(arguments));
    std::memset(argumentTypes, 0, sizeof(argumentTypes));
    count = 0;
}

bool ScriptingArguments::Reserve()
{
    if (count < kMaxArgs) return true;
    ErrorString("ScriptingArguments: more than 10 arguments; the argument is dropped");
    return false;
}

template <class T> void ScriptingArguments::AddValue(T value, ArgType type)
{
    static_assert(sizeof(T) <= 8);
    if (!Reserve()) return;
    std::memcpy(values[count], &value, sizeof(T));
    arguments[count] = values[count];
    argumentTypes[count] = type;
    ++count;
}

void ScriptingArguments::AddPointer(void* pointer, ArgType type)
{
    if (!Reserve()) return;
    arguments[count] = pointer;
    argumentTypes[count] = type;
    ++count;
}

void ScriptingArguments::AddBoolean(bool value)
{
    AddValue<uint8_t>(value ? 1 : 0, kArgBoolean);
}

void ScriptingArguments::AddInt(int32_t value)
{
    AddValue(value, kArgInt);
}

void ScriptingArguments::AddFloat(float value)
{
    AddValue(value, kArgFloat);
}

void ScriptingArguments::AddString(const char* utf8)
{
    AddPointer(ScriptingStringNew(utf8), kArgString);
}

void ScriptingArguments::AddObject(ScriptingObjectPtr object)
{
    AddPointer(object, kArgObject);
}

void ScriptingArguments::AddStruct(void* value)
{
    AddPointer(value, kArgStruct);
}

void ScriptingArguments::AddArray(ScriptingArrayPtr array)
{
    AddPointer(array, kArgArray);
}

void ScriptingArguments::AddEnum(int32_t value)
{
    AddValue(value, kArgEnum);
}

void ScriptingArguments::AddInt64(int64_t value)
{
    AddValue(value, kArgInt64);
}

void ScriptingArguments::AddIntPtr(void* value)
{
    AddValue(value, kArgIntPtr);
}
