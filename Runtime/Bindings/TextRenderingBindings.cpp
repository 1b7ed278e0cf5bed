// Internal calls of TovraEngine.TextMesh.
#include <string>

#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/TextRendering/TextMesh.h"

using TextRenderingPrivate::TextMesh;

// internal call: TovraEngine.TextMesh::get_text
ScriptingStringPtr TextMesh_Get_Custom_PropText(ScriptingObjectPtr self)
{
    const EngineString& text = ScriptingObjectToNativeOrRaise<TextMesh>(self)->GetText();
    return ScriptingStringNewLength(text.data(), text.size());
}

// internal call: TovraEngine.TextMesh::set_text
void TextMesh_Set_Custom_PropText(ScriptingObjectPtr self, ScriptingStringArg value)
{
    TextMesh* textMesh = ScriptingObjectToNativeOrRaise<TextMesh>(self);
    const std::string text = value.ToUTF8();
    textMesh->SetText(text.data(), text.size());
}
