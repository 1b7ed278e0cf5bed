#pragma once
// Follows a selectable's interactable flag with a tween: the tween plays to its end value while
// the control is interactable and back to its start value while it is not. On enabling it shows
// the end that the flag names at once.
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/TovraEngine.UI/Controls/Selectable.h"

namespace CanvasTweens
{
class SelectableTweenFollower : public TovraEngine::QorvaxBehaviour
{
public:
    // Both looked up on the follower's own object when not set.
    TovraEngine::UI::Selectable* selectable;
    CanvasTween* tween;

    void OnEnable();
    void Update();

    QORVAX_CLASS(SelectableTweenFollower, TovraEngine::QorvaxBehaviour, "CanvasTweens.dll", "CanvasTweens",
                 "SelectableTweenFollower")
    {
        c.Field("selectable", &SelectableTweenFollower::selectable);
        c.Field("tween", &SelectableTweenFollower::tween);
        c.Field("m_Following", &SelectableTweenFollower::m_Following, qorvax::kFieldPrivate);
        c.Field("m_Interactable", &SelectableTweenFollower::m_Interactable, qorvax::kFieldPrivate);
        c.Method("OnEnable", &SelectableTweenFollower::OnEnable);
        c.Method("Update", &SelectableTweenFollower::Update);
    }

private:
    bool m_Following;
    bool m_Interactable;

    // The source and the tween, found; false, with one error, when either is missing.
    bool FindParts();
};
} // namespace CanvasTweens

QORVAX_DESCRIBED_IN_SOURCE(CanvasTweens::SelectableTweenFollower);
