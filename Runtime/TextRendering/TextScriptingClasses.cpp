#include "Runtime/TextRendering/TextScriptingClasses.h"

#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
TextScriptingClasses s_Classes;
bool s_Filled = false;

ScriptingClassPtr Class(const char* className)
{
    return ScriptingFindClass("TovraEngine.dll", "TovraEngine", className);
}

void FillTextScriptingClasses()
{
    s_Classes.characterInfo = Class("CharacterInfo");
    s_Classes.textGenerator = Class("TextGenerator");
    s_Classes.uiCharInfo = Class("UICharInfo");
    s_Classes.uiLineInfo = Class("UILineInfo");
    s_Classes.uiVertex = Class("UIVertex");
    s_Classes.invokeTextureRebuilt =
        ScriptingFindMethodByNames("TovraEngine.dll", "TovraEngine", "Font", "InvokeTextureRebuilt_Internal");
    ScriptingFieldPtr pointer =
        s_Classes.textGenerator != nullptr ? ScriptingClassGetField(s_Classes.textGenerator, "m_Ptr") : nullptr;
    s_Classes.textGeneratorPointerOffset = pointer != nullptr ? ScriptingFieldGetOffset(pointer) : -1;
    s_Filled = true;
}

void ClearTextScriptingClasses()
{
    s_Classes = TextScriptingClasses();
    s_Filled = false;
}
} // namespace

const TextScriptingClasses& GetTextScriptingClasses()
{
    if (!s_Filled)
    {
        FillTextScriptingClasses();
        if (!IsScriptingClassCacheFillCallbackRegistered(&FillTextScriptingClasses))
            RegisterScriptingClassCacheCallbacks(&FillTextScriptingClasses, &ClearTextScriptingClasses);
    }
    return s_Classes;
}
