// Internal calls of TovraEngine.TextAsset.
#include <cstring>

#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/TextAsset.h"

// internal call: TovraEngine.TextAsset::get_text
ScriptingStringPtr TextAsset_Get_Custom_PropText(ScriptingObjectPtr self)
{
    const std::string& bytes = ScriptingObjectToNativeOrRaise<TextAsset>(self)->GetScriptText();
    // Text ends at the first zero byte; the bytes accessor gives the rest.
    return ScriptingStringNewLength(bytes.data(), std::strlen(bytes.c_str()));
}

// internal call: TovraEngine.TextAsset::get_bytes
ScriptingArrayPtr TextAsset_Get_Custom_PropBytes(ScriptingObjectPtr self)
{
    const std::string& bytes = ScriptingObjectToNativeOrRaise<TextAsset>(self)->GetScriptText();
    const ScriptingManager* manager = GetScriptingManager();
    ScriptingClassPtr byteClass = manager != nullptr ? manager->GetCommonClasses().byte : nullptr;
    if (byteClass == nullptr)
        byteClass = ScriptingClassFromName(ScriptingGetCorlibImage(), "System", "Byte");
    ScriptingArrayPtr array = ScriptingArrayNew(byteClass, 1, bytes.size());
    if (!bytes.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), bytes.data(), bytes.size());
    return array;
}
