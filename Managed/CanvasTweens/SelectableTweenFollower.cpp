#include "Managed/CanvasTweens/SelectableTweenFollower.h"

#include "Managed/CanvasTweens/FollowerParts.h"

namespace CanvasTweens
{
void SelectableTweenFollower::OnEnable()
{
    m_Following = FindParts();
    if (!m_Following) return;
    m_Interactable = selectable->get_interactable();
    tween->ShowProgress(m_Interactable ? 1.0f : 0.0f);
}

void SelectableTweenFollower::Update()
{
    if (!m_Following) return;
    if (!LiveOrReport(this, selectable, "selectable") || !LiveOrReport(this, tween, "tween"))
    {
        m_Following = false;
        return;
    }
    const bool interactable = selectable->get_interactable();
    if (interactable == m_Interactable) return;
    m_Interactable = interactable;
    if (interactable)
        tween->PlayForward();
    else
        tween->PlayBackward();
}

bool SelectableTweenFollower::FindParts()
{
    return FindPart(this, selectable, "selectable") && FindPart(this, tween, "tween");
}
} // namespace CanvasTweens

QORVAX_DESCRIBE_CLASS(CanvasTweens::SelectableTweenFollower);
