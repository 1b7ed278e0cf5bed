#pragma once
// The argument list of one managed call, built on the caller's stack.
#include <cstdint>

#include "Runtime/Qorvax/ScriptingTypes.h"

struct ScriptingArguments
{
    enum
    {
        kMaxArgs = 10
    };
    enum ArgType
    {
        kArgBoolean = 0,
        kArgInt = 1,
        kArgFloat = 2,
        kArgString = 3,
        kArgObject = 4,
        kArgStruct = 5,
        kArgArray = 6,
        kArgEnum = 7,
        kArgInt64 = 8,
        kArgIntPtr = 9,
    };

    // Value-kind arguments live in their inline slot, which the argument pointer refers to.
    alignas(8) unsigned char values[kMaxArgs][8];
    void* arguments[kMaxArgs];
    int32_t argumentTypes[kMaxArgs];
    int32_t count;

    ScriptingArguments();
    // A copy would point into the source's inline slots.
    ScriptingArguments(const ScriptingArguments&) = delete;
    ScriptingArguments& operator=(const ScriptingArguments&) = delete;

    void AddBoolean(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    void AddString(const char* utf8); // a new managed string
    void AddObject(ScriptingObjectPtr object);
    void AddStruct(void* value); // the value must outlive the call
    void AddArray(ScriptingArrayPtr array);
    void AddEnum(int32_t value);
    void AddInt64(int64_t value);
    void AddIntPtr(void* value);

    void** InArgs() { return arguments; }

private:
    // Refused past kMaxArgs (logged): the slots are fixed.
    bool Reserve();
    template <class T> void AddValue(T value, ArgType type);
    void AddPointer(void* pointer, ArgType type);
};
