#include "Managed/TovraEngine/TextRendering.h"

namespace TovraEngine
{
qorvax::String* TextMesh::get_text()
{
    static qorvax::InternalCall<qorvax::String*(TextMesh*)> s_Call("TovraEngine.TextMesh::get_text()");
    return s_Call(this);
}

void TextMesh::set_text(qorvax::String* value)
{
    static qorvax::InternalCall<void(TextMesh*, qorvax::String*)> s_Call(
        "TovraEngine.TextMesh::set_text(System.String)");
    s_Call(this, value);
}

Material* GUIText::get_material()
{
    static qorvax::InternalCall<Material*(GUIText*)> s_Call("TovraEngine.GUIText::get_material()");
    return s_Call(this);
}
} // namespace TovraEngine
