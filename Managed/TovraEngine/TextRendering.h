#pragma once
// The text components as scripts see them: a text mesh's string, a GUI text's own material.
#include "Managed/TovraEngine/GUIElements.h"
#include "Managed/TovraEngine/Material.h"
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

class GUIText : public GUIElement
{
public:
    Material* get_material();

    QORVAX_CLASS(GUIText, GUIElement, "TovraEngine.dll", "TovraEngine", "GUIText")
    {
        c.Sealed();
        c.Property("material", &GUIText::get_material);
    }
};
} // namespace TovraEngine
