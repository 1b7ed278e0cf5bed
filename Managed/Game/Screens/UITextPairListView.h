#pragma once
// Two texts side by side, and the horizontal row of them made from the text-pair prefab.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/UIListView.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"

namespace Game
{
class UITextPairView : public TovraEngine::QorvaxBehaviour
{
public:
    TovraEngine::UI::Text* firstText;
    TovraEngine::UI::Text* secondText;

    // Each text only when it is there.
    void SetTexts(qorvax::String* first, qorvax::String* second);

    QORVAX_CLASS(UITextPairView, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "UITextPairView")
    {
        c.Field("firstText", &UITextPairView::firstText);
        c.Field("secondText", &UITextPairView::secondText);
        c.Method("SetTexts", &UITextPairView::SetTexts);
    }
};

class UITextPairListView : public UIListView
{
public:
    // The n-th view at (s × n − s × 0.5, 0, 0); a missing prefab or one without the view adds
    // nothing.
    void AddItem(qorvax::String* first, qorvax::String* second);

    QORVAX_CLASS(UITextPairListView, UIListView, "Game.dll", "Game", "UITextPairListView")
    {
        c.Method("AddItem", &UITextPairListView::AddItem);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::UITextPairView);
QORVAX_DESCRIBED_IN_SOURCE(Game::UITextPairListView);
