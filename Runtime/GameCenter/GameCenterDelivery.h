#pragma once
#include <cstdint>

#include "Runtime/Qorvax/ScriptThreadAttachment.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

// Holds the managed runtime on a handler's thread while it builds managed values and delivers
// them; logs when the thread cannot be attached (then nothing managed may be touched).
class GameCenterAttachment
{
public:
    GameCenterAttachment();
    bool Holds() const { return m_Attachment.Holds(); }

private:
    ScriptThreadAttachment m_Attachment;
};

// Direct delivery: a static method of the managed GameCenterPlatform, or a method of a managed
// object's own class, called by name on the calling thread, which holds the managed runtime for
// the call. A managed exception the method raises is logged. A thread that cannot hold the
// runtime (all its slots taken) logs and delivers nothing.
void GameCenterInvokeStatic(const char* method);
void GameCenterInvokeStatic(const char* method, int32_t value);
void GameCenterInvokeStatic(const char* method, ScriptingArrayPtr array);
// (value type or managed object, int): `value` points to the value's data.
void GameCenterInvokeStaticStruct(const char* method, void* value, int32_t index);
void GameCenterInvokeStatic(const char* method, ScriptingObjectPtr object, int32_t index);

void GameCenterInvokeOnObject(ScriptingObjectPtr target, const char* method, ScriptingArrayPtr array);
void GameCenterInvokeOnObjectStruct(ScriptingObjectPtr target, const char* method, void* value);
void GameCenterInvokeOnObject(ScriptingObjectPtr target, const char* method, uint32_t value);
void GameCenterInvokeOnObject(ScriptingObjectPtr target, const char* method, const char* utf8);
