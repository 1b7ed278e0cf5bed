#pragma once
// The text components as scripts see them: a text mesh's string.
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
class TextMesh : public Component
{
public:
    qorvax::String* get_text();
    void set_text(qorvax::String* value);

    QORVAX_CLASS(TextMesh, Component, "TovraEngine.dll", "TovraEngine", "TextMesh")
    {
        c.Sealed();
        c.Property("text", &TextMesh::get_text, &TextMesh::set_text);
    }
};
} // namespace TovraEngine
