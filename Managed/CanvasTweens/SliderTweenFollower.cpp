#include "Managed/CanvasTweens/SliderTweenFollower.h"

#include "Managed/CanvasTweens/FollowerParts.h"
#include "Managed/TovraEngine/Events/EventCallback.h"

namespace CanvasTweens
{
void SliderTweenFollower::OnEnable()
{
    m_Following = FindParts();
    if (!m_Following) return;
    Listen(true);
    tween->ShowProgress(slider->get_normalizedValue());
}

void SliderTweenFollower::OnDisable()
{
    Listen(false);
}

// The sent value is not used: the tween shows the value's place in the range, read from the slider.
void SliderTweenFollower::OnSliderValueChanged(float)
{
    if (!m_Following) return;
    if (!LiveOrReport(this, slider, "slider") || !LiveOrReport(this, tween, "tween"))
    {
        m_Following = false;
        Listen(false);
        return;
    }
    tween->ShowProgress(slider->get_normalizedValue());
}

bool SliderTweenFollower::FindParts()
{
    return FindPart(this, slider, "slider") && FindPart(this, tween, "tween");
}

void SliderTweenFollower::Listen(bool listen)
{
    auto* callback = TovraEngine::Events::NewEventCallback<float>(
        this, qorvax::ClassOf<SliderTweenFollower>()->GetMethod("OnSliderValueChanged"));
    if (m_Listened != nullptr) m_Listened->get_onValueChanged()->RemoveListener(callback);
    m_Listened = listen ? slider : nullptr;
    if (listen) slider->get_onValueChanged()->AddListener(callback);
}
} // namespace CanvasTweens

QORVAX_DESCRIBE_CLASS(CanvasTweens::SliderTweenFollower);
