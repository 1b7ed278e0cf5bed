#pragma once
// The text meshes under a component's object: all set to one text, or the first one's text.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class LabelUtil : public qorvax::Object
{
public:
    // Every text mesh of the object and its children, in the order the query returns them.
    static void SetAllTextMeshes(TovraEngine::Component* component, qorvax::String* text);
    // Null when the object and its children hold no text mesh.
    static qorvax::String* GetFirstText(TovraEngine::Component* component);

    QORVAX_CLASS(LabelUtil, qorvax::Object, "Game.dll", "Game", "LabelUtil")
    {
        c.Method("SetAllTextMeshes", &LabelUtil::SetAllTextMeshes);
        c.Method("GetFirstText", &LabelUtil::GetFirstText);
    }
};

// The panels' name for the same operation.
class PanelUtil : public qorvax::Object
{
public:
    static void SetAllTextMeshes(TovraEngine::Component* component, qorvax::String* text)
    {
        LabelUtil::SetAllTextMeshes(component, text);
    }

    QORVAX_CLASS(PanelUtil, qorvax::Object, "Game.dll", "Game", "PanelUtil")
    {
        c.Method("SetAllTextMeshes", &PanelUtil::SetAllTextMeshes);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::LabelUtil);
QORVAX_DESCRIBED_IN_SOURCE(Game::PanelUtil);
