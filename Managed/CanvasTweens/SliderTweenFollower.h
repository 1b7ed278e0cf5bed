#pragma once
// Follows a slider with a tween: each value the slider sends through `onValueChanged` shows the
// tween at the same point of its way as the value stands in the slider's range (the minimum at the
// start value, the maximum at the end value). On enabling it shows where the slider stands at once.
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/TovraEngine.UI/Controls/Slider.h"

namespace CanvasTweens
{
class SliderTweenFollower : public TovraEngine::QorvaxBehaviour
{
public:
    // Both looked up on the follower's own object when not set.
    TovraEngine::UI::Slider* slider;
    CanvasTween* tween;

    void OnEnable();
    void OnDisable();
    void OnSliderValueChanged(float value);

    QORVAX_CLASS(SliderTweenFollower, TovraEngine::QorvaxBehaviour, "CanvasTweens.dll", "CanvasTweens",
                 "SliderTweenFollower")
    {
        c.Field("slider", &SliderTweenFollower::slider);
        c.Field("tween", &SliderTweenFollower::tween);
        c.Field("m_Following", &SliderTweenFollower::m_Following, qorvax::kFieldPrivate);
        c.Field("m_Listened", &SliderTweenFollower::m_Listened, qorvax::kFieldPrivate);
        c.Method("OnEnable", &SliderTweenFollower::OnEnable);
        c.Method("OnDisable", &SliderTweenFollower::OnDisable);
        c.Method("OnSliderValueChanged", &SliderTweenFollower::OnSliderValueChanged);
    }

private:
    bool m_Following;
    // The slider whose event holds our listener, so that a slider replaced while enabled is still
    // let go of.
    TovraEngine::UI::Slider* m_Listened;

    // The source and the tween, found; false, with one error, when either is missing.
    bool FindParts();
    void Listen(bool listen);
};
} // namespace CanvasTweens

QORVAX_DESCRIBED_IN_SOURCE(CanvasTweens::SliderTweenFollower);
