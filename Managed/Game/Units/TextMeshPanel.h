#pragma once
// Text-mesh panels of the 3D in-game displays: four labels and a panel object with a renderer of
// its own material; Clear empties the labels in declaration order and hides the panel. The second
// form declares the same members in another order.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/TextRendering.h"

namespace Game
{
namespace panel_detail
{
// The renderer of the panel object gets a material copied from its own.
void CopyPanelMaterial(TovraEngine::GameObject* panel);
void ClearLabels(std::initializer_list<TovraEngine::TextMesh*> labels, TovraEngine::GameObject* panel);
} // namespace panel_detail

class TextMeshPanel : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::TextMesh* labelA;
    TovraEngine::TextMesh* labelB;
    TovraEngine::TextMesh* labelC;
    TovraEngine::TextMesh* labelD;
    TovraEngine::GameObject* panel;

    void Start() { panel_detail::CopyPanelMaterial(panel); }
    void Clear() { panel_detail::ClearLabels({labelA, labelB, labelC, labelD}, panel); }

    QORVAX_CLASS(TextMeshPanel, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "TextMeshPanel")
    {
        c.Field("labelA", &TextMeshPanel::labelA);
        c.Field("labelB", &TextMeshPanel::labelB);
        c.Field("labelC", &TextMeshPanel::labelC);
        c.Field("labelD", &TextMeshPanel::labelD);
        c.Field("panel", &TextMeshPanel::panel);
        c.Method("Start", &TextMeshPanel::Start);
        c.Method("Clear", &TextMeshPanel::Clear);
    }
};

class TextMeshPanelB : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::TextMesh* labelC;
    TovraEngine::TextMesh* labelD;
    TovraEngine::GameObject* panel;
    TovraEngine::TextMesh* labelA;
    TovraEngine::TextMesh* labelB;

    void Start() { panel_detail::CopyPanelMaterial(panel); }
    void Clear() { panel_detail::ClearLabels({labelC, labelD, labelA, labelB}, panel); }

    QORVAX_CLASS(TextMeshPanelB, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "TextMeshPanelB")
    {
        c.Field("labelC", &TextMeshPanelB::labelC);
        c.Field("labelD", &TextMeshPanelB::labelD);
        c.Field("panel", &TextMeshPanelB::panel);
        c.Field("labelA", &TextMeshPanelB::labelA);
        c.Field("labelB", &TextMeshPanelB::labelB);
        c.Method("Start", &TextMeshPanelB::Start);
        c.Method("Clear", &TextMeshPanelB::Clear);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::TextMeshPanel);
QORVAX_DESCRIBED_IN_SOURCE(Game::TextMeshPanelB);
