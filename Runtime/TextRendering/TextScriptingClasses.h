#pragma once
// The managed classes and method of "TovraEngine.dll" the text module hands records to and calls,
// found by name on first use and again whenever scripts reload. One that is missing stays empty.
#include "Runtime/Qorvax/ScriptingTypes.h"

struct TextScriptingClasses
{
    ScriptingClassPtr characterInfo = nullptr;
    ScriptingClassPtr textGenerator = nullptr;
    ScriptingClassPtr uiCharInfo = nullptr;
    ScriptingClassPtr uiLineInfo = nullptr;
    ScriptingClassPtr uiVertex = nullptr;
    ScriptingMethodHandle invokeTextureRebuilt; // Font.InvokeTextureRebuilt_Internal
    // Where a TextGenerator keeps its native generator's address ("m_Ptr"); -1 when unknown. Read
    // by offset, as the interface it implements sits before its own fields.
    int textGeneratorPointerOffset = -1;
};

const TextScriptingClasses& GetTextScriptingClasses();
