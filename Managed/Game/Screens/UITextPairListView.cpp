#include "Managed/Game/Screens/UITextPairListView.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/ResourceUtil.h"

namespace Game
{
namespace te = TovraEngine;

void UITextPairView::SetTexts(qorvax::String* first, qorvax::String* second)
{
    if (IsPresent(firstText))
        firstText->set_text(first);
    if (IsPresent(secondText))
        secondText->set_text(second);
}

void UITextPairListView::AddItem(qorvax::String* first, qorvax::String* second)
{
    te::GameObject* instance =
        ResourceUtil::InstantiateUIUnder(qorvax::StringLiteral(Literals::kPrefabTextPairRow), content);
    if (instance == nullptr)
        return;
    UITextPairView* view = instance->GetComponent<UITextPairView>();
    if (!IsPresent(view))
        return;
    view->SetTexts(first, second);
    const float n = float(itemViews->get_Count());
    Append(view, {spacing * n - spacing * 0.5f, 0.0f, 0.0f});
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UITextPairView);
QORVAX_DESCRIBE_CLASS(Game::UITextPairListView);
