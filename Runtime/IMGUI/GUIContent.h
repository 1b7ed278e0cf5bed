#pragma once
// What a control shows, as native code reads it from the managed GUIContent: the strings are
// borrowed from the managed ones for the duration of the internal call.
#include <cstdint>

#include "Runtime/Core/UTF16String.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

struct GUIContent
{
    UTF16String text;
    UTF16String tooltip;
    int32_t image = 0; // instance identifier of a texture; 0 for none
};

// Fills the general record, or for prefix labels a second one, so that a prefix label drawn on
// behalf of a control leaves that control's content alone. A null content logs "GUIContent is
// null. Use GUIContent.none." and reads as empty.
GUIContent& ConvertToGUIContent(ScriptingObjectPtr managedContent, bool forPrefixLabel = false);
