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
} // namespace TovraEngine
