#include "Runtime/IMGUI/GUIContent.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Textures/Texture.h"

namespace
{
GUIContent s_Content;
GUIContent s_PrefixLabelContent;

// The three fields by name, once per managed class (scripts may reload it).
struct ContentFields
{
    ScriptingClassPtr klass = nullptr;
    int text = -1, image = -1, tooltip = -1;
};
ContentFields s_Fields;

int OffsetOf(ScriptingClassPtr klass, const char* name)
{
    ScriptingFieldPtr field = ScriptingClassGetField(klass, name);
    return field != nullptr ? ScriptingFieldGetOffset(field) : -1;
}

template <class T> T FieldValue(ScriptingObjectPtr object, int offset)
{
    return offset < 0 ? T() : *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset);
}
} // namespace

GUIContent& ConvertToGUIContent(ScriptingObjectPtr managed, bool forPrefixLabel)
{
    GUIContent& content = forPrefixLabel ? s_PrefixLabelContent : s_Content;
    content.text.BorrowFrom(nullptr, 0);
    content.tooltip.BorrowFrom(nullptr, 0);
    content.image = 0;
    if (managed == nullptr)
    {
        WriteLogMessage("GUIContent is null. Use GUIContent.none.", 0, "", 32, kLogModeScriptingError, 0);
        return content;
    }
    ScriptingClassPtr klass = ScriptingObjectGetClass(managed);
    if (klass != s_Fields.klass)
    {
        s_Fields.klass = klass;
        s_Fields.text = OffsetOf(klass, "m_Text");
        s_Fields.image = OffsetOf(klass, "m_Image");
        s_Fields.tooltip = OffsetOf(klass, "m_Tooltip");
    }
    ScriptingStringBorrowUTF16(FieldValue<ScriptingStringPtr>(managed, s_Fields.text), content.text);
    ScriptingStringBorrowUTF16(FieldValue<ScriptingStringPtr>(managed, s_Fields.tooltip), content.tooltip);
    if (Object* image = ScriptingObjectGetCachedPtr(FieldValue<ScriptingObjectPtr>(managed, s_Fields.image)))
        if (dynamic_cast<Texture*>(image) != nullptr) content.image = image->GetInstanceID();
    return content;
}
