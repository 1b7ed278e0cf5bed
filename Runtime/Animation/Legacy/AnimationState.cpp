#include "Runtime/Animation/Legacy/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// The weight that puts a stopped state into its final sample: small enough to leave the others'
// blend as it is, and normalised to full weight when the state is alone on its curves.
constexpr float kFinalSampleWeight = 0.0001001f;
constexpr float kInstantFadeLength = 0.001f;
constexpr float kInstantFadeSpeed = 100000.0f;
constexpr float kSameFadeTarget = 0.0001f;

int SignOf(float value)
{
    return (value > 0.0f) - (value < 0.0f);
}

double CurrentTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// s + (c - L floor(c / L)) and its ping-pong twin; a range of no length holds its start.
double LoopTime(double t, double start, double end)
{
    const double length = end - start;
    if (!(length > 0.0))
        return start;
    const double c = t - start;
    return start + (c - length * std::floor(c / length));
}

double PingPongTime(double t, double start, double end)
{
    const double length = end - start;
    if (!(length > 0.0))
        return start;
    const double c = t - start;
    const double x = c - 2.0 * length * std::floor(c / (2.0 * length)) - length;
    return start + (length - std::fabs(x));
}
} // namespace

AnimationState::AnimationState() : m_ClipLink(this) {}

AnimationState::~AnimationState()
{
    ReleaseCurves();
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    m_ClipLink.RemoveFromList();
    if (m_ScriptingHandle != 0)
    {
        if (ScriptingObjectPtr managed = ScriptingGCHandleGetTarget(m_ScriptingHandle))
            ScriptingObjectSetNativeRecord(managed, nullptr);
        ScriptingGCHandleFree(m_ScriptingHandle);
    }
}

bool AnimationState::SortsBefore(const AnimationState& a, const AnimationState& b)
{
    if (a.m_Layer != b.m_Layer)
        return a.m_Layer > b.m_Layer;
    // std::string compares bytes as unsigned char and a prefix first.
    return a.m_Name.compare(b.m_Name) > 0;
}

void AnimationState::AllocateCurves(int count)
{
    ReleaseCurves();
    m_Curves = new const void*[static_cast<size_t>(count)]();
    m_CurveCount = count;
    m_Flags |= kOwnsCurves;
}

void AnimationState::ShareCurves(const AnimationState& other)
{
    ReleaseCurves();
    m_Curves = other.m_Curves;
    m_CurveCount = other.m_CurveCount;
}

void AnimationState::ReleaseCurves()
{
    if ((m_Flags & kOwnsCurves) != 0)
        delete[] m_Curves;
    m_Flags &= uint16_t(~kOwnsCurves);
    m_Curves = nullptr;
    m_CurveCount = 0;
}

void AnimationState::ReadClipRange()
{
    const std::pair<float, float> range = m_Clip->GetRange();
    m_RangeStart = range.first;
    m_RangeEnd = range.second;
    if (m_Clip->m_Events.empty())
        m_Flags &= uint16_t(~kHasEvents);
    else
        m_Flags |= kHasEvents;
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double time, int wrapMode, bool isClone)
{
    ReleaseCurves();
    m_Clip = clip;
    m_Flags = isClone ? uint16_t(kIsClone) : uint16_t(0);
    if (clip != nullptr)
    {
        ReadClipRange();
        clip->GetAnimationStates().push_back(m_ClipLink);
               m_Name = name;
    }
    m_BlendMode = 0;
    m_Weight = 0;
    m_FadeOutLength = 0;
    m_WrappedTime = 0;
    m_EventIndex = -1;
    m_Time = 0;
    m_LastUpdateTime = time;
    m_Layer = 0;
    m_Speed = 1.0f;
    m_EffectiveSpeed = 1.0f;
    m_Flags &= uint16_t(~(kFading | kEnabled | kStopWhenFaded | kQueuedClone | kAutomaticFadeOutStarted |
                          kToBeDestroyed));
    SetEventSearchState(kSearchEventIndex);
    SetWrapMode(wrapMode);
    m_Time = 0;
    m_WrappedTime = WrapTime(0.0f);
    SetEventSearchState(kSearchEventIndex);
    m_Dirty = kRebuildBindings | kResortStates;
}

float AnimationState::WrapTime(float t, float start, float end, int mode)
{
    if (start <= t && t < end)
        return t;
    if (mode == kWrapModeOnce || mode == kWrapModeClampForever)
        return t >= end ? end : start;
    if (mode == kWrapModeLoop)
        return float(LoopTime(t, start, end));
    if (mode == kWrapModePingPong)
        return float(PingPongTime(t, start, end));
    return t;
}

void AnimationState::UpdateStopTime()
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (m_WrapMode >= kWrapModeLoop)
        m_StopTime = m_Speed >= 0.0f ? kInfinity : -kInfinity;
    else
        m_StopTime = m_Speed >= 0.0f ? m_RangeEnd : m_RangeStart;
}

void AnimationState::SetEnabled(bool enabled)
{
    if (enabled && !IsEnabled())
        m_LastUpdateTime = CurrentTime();
    if (enabled)
        m_Flags |= kEnabled;
    else
        m_Flags &= uint16_t(~kEnabled);
}

void AnimationState::SetTime(double t)
{
    m_Time = t;
    m_WrappedTime = WrapTime(float(t));
    SetEventSearchState(kSearchEventIndex);
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(float(m_Time));
    UpdateStopTime();
}

double AnimationState::PingPongTurns(double time) const
{
    const double length = double(m_RangeEnd) - double(m_RangeStart);
    return length > 0.0 ? std::floor((time - m_RangeStart) / length) : 0.0;
}

bool AnimationState::PlaysForward(double time) const
{
    const bool oddTurn = m_WrapMode == kWrapModePingPong && std::fmod(std::fabs(PingPongTurns(time)), 2.0) == 1.0;
    return (m_EffectiveSpeed >= 0.0f) != oddTurn;
}

void AnimationState::SetSpeed(float speed)
{
    if (GetEventSearchState() != kHaltedOnEvent)
    {
        if (SignOf(m_Speed) != SignOf(speed))
            SetEventSearchState(kSearchEventIndex);
    }
    else if (speed != 0.0f)
    {
        int direction = speed > 0.0f ? 1 : -1;
        if (m_WrapMode == kWrapModePingPong && std::fmod(std::fabs(PingPongTurns(m_Time)), 2.0) == 1.0)
            direction = -direction;
        SetEventSearchState(0);
        m_EventIndex += direction;
    }
    m_Speed = speed;
    m_EffectiveSpeed = speed;
    UpdateStopTime();
}

void AnimationState::Fade(float target, float length, bool stopWhenFaded)
{
    const float difference = target - m_Weight;
    const float speed = length > kInstantFadeLength ? difference / length : difference * kInstantFadeSpeed;
    const bool keepFaster =
        IsFading() && std::fabs(m_FadeTarget - target) < kSameFadeTarget && std::fabs(m_FadeSpeed) > std::fabs(speed);
    if (!keepFaster)
        m_FadeSpeed = speed;
    if (std::fabs(m_FadeSpeed) <= kSameFadeTarget)
        m_FadeSpeed = kInstantFadeSpeed;
    m_FadeTarget = target;
    m_Flags &= uint16_t(~(kAutomaticFadeOutStarted | kStopWhenFaded));
    m_Flags |= kFading;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
}

void AnimationState::SetWeightNow(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Flags &= uint16_t(~(kFading | kStopWhenFaded | kAutomaticFadeOutStarted));
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
}

bool AnimationState::StepFade(float delta, bool finishNow)
{
    m_Weight += delta * m_FadeSpeed;
    const bool ended = finishNow || (m_FadeSpeed > 0.0f && m_Weight > m_FadeTarget) ||
                       (m_FadeSpeed <= 0.0f && m_Weight < m_FadeTarget);
    if (!ended)
        return false;
    m_Weight = m_FadeTarget;
    m_Flags &= uint16_t(~(kFading | kAutomaticFadeOutStarted));
    if ((m_Flags & kStopWhenFaded) == 0)
        return false;
    m_FinalWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

void AnimationState::Stop()
{
    if ((m_Flags & (kEnabled | kQueuedClone)) == (kEnabled | kQueuedClone))
        m_Flags |= kToBeDestroyed;
    m_Flags &= uint16_t(~(kEnabled | kFading | kStopWhenFaded));
    m_Time = 0;
    m_WrappedTime = WrapTime(0.0f);
    SetEventSearchState(kSearchEventIndex);
}

bool AnimationState::FirePassedEvents(float to, bool forward, double timeAtTo, Animation& owner)
{
    dynamic_array<AnimationEvent>& events = m_Clip->m_Events;
    const int count = int(events.size());
    if (GetEventSearchState() == kSearchEventIndex)
    {
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < count && found < 0; ++i)
                if (events[i].time >= m_WrappedTime)
                    found = i;
        }
        else
        {
            for (int i = count; i-- > 0 && found < 0;)
                if (events[i].time <= m_WrappedTime)
                    found = i;
        }
        if (found < 0)
        {
            SetEventSearchState(kNoEventAhead);
            return true;
        }
        m_EventIndex = found;
        SetEventSearchState(0);
    }
    // Nothing lies ahead until a wrap, a turn or a new time points the index somewhere.
    if (GetEventSearchState() == kNoEventAhead || m_EventIndex < 0)
        return true;

    const int signAtStart = SignOf(m_EffectiveSpeed);
    const float wrappedAtStart = m_WrappedTime;
    while (m_EventIndex >= 0 && m_EventIndex < count)
    {
        const float eventTime = events[m_EventIndex].time;
        if (forward ? eventTime > to : eventTime < to)
            break;
        // A handler may add events only through a load, which re-reads the clip; the index stays.
        events[m_EventIndex].Fire(owner, this, nullptr, nullptr);
        if (GetEventSearchState() == kSearchEventIndex)
        {
            if (SignOf(m_EffectiveSpeed) == signAtStart || m_WrappedTime != wrappedAtStart)
                return false;
            // Turned around on this event: resume from it, in the new direction, without firing it
            // again.
            m_Time = timeAtTo - double(signAtStart) * std::fabs(double(to) - double(eventTime));
            m_WrappedTime = eventTime;
            if (m_EffectiveSpeed == 0.0f)
            {
                SetEventSearchState(kHaltedOnEvent);
                return false;
            }
            m_EventIndex += PlaysForward(m_Time) ? 1 : -1;
            SetEventSearchState(0);
            return false;
        }
        m_EventIndex += forward ? 1 : -1;
    }
    return true;
}

bool AnimationState::FireEventsOfUpdate(double previousTime, float candidate, float newWrappedTime, Animation& owner)
{
    const int eventCount = int(m_Clip->m_Events.size());
    const bool forward = m_EffectiveSpeed > 0.0f;
    if (m_WrapMode == kWrapModeLoop && (candidate >= m_RangeEnd || candidate < m_RangeStart))
    {
        const float end = forward ? m_RangeEnd : m_RangeStart;
        const double rest = std::fabs(double(newWrappedTime) - (forward ? m_RangeStart : m_RangeEnd));
        if (!FirePassedEvents(end, forward, m_Time - (forward ? rest : -rest), owner))
            return false;
        m_EventIndex = forward ? 0 : eventCount - 1;
        SetEventSearchState(0);
        m_WrappedTime = forward ? m_RangeStart : m_RangeEnd;
        return FirePassedEvents(newWrappedTime, forward, m_Time, owner);
    }
    if (m_WrapMode == kWrapModePingPong && PingPongTurns(previousTime) != PingPongTurns(m_Time))
    {
        const bool oldForward = PlaysForward(previousTime);
        const float end = oldForward ? m_RangeEnd : m_RangeStart;
        const double rest = std::fabs(double(end) - newWrappedTime);
        if (!FirePassedEvents(end, oldForward, m_Time - (forward ? rest : -rest), owner))
            return false;
        // Onward from the event at the turning point, which has just fired when it lies on it.
        if (oldForward)
            m_EventIndex = eventCount > 0 && m_Clip->m_Events[eventCount - 1].time == end ? eventCount - 2
                                                                                            : eventCount - 1;
        else
            m_EventIndex = eventCount > 0 && m_Clip->m_Events[0].time == end ? 1 : 0;
        SetEventSearchState(0);
        m_WrappedTime = end;
        return FirePassedEvents(newWrappedTime, !oldForward, m_Time, owner);
    }
    return FirePassedEvents(newWrappedTime, PlaysForward(m_Time), m_Time, owner);
}

bool AnimationState::UpdateAnimation(double time, Animation& owner)
{
    const float delta = float(time - m_LastUpdateTime);
    m_LastUpdateTime = time;
    const float dt = delta * m_EffectiveSpeed;
    if (dt != 0.0f)
    {
        const double previousTime = m_Time;
        m_Time += dt;
        const float candidate = m_WrappedTime + dt;
        float wrapped = candidate;
        switch (m_WrapMode)
        {
        case kWrapModeDefault:
            break;
        case kWrapModeOnce:
        case kWrapModeClampForever:
            wrapped = float(std::clamp(m_Time, double(m_RangeStart), double(m_RangeEnd)));
            break;
        case kWrapModeLoop:
            if (candidate >= m_RangeEnd || candidate < m_RangeStart)
                wrapped = float(LoopTime(m_Time, m_RangeStart, m_RangeEnd));
            break;
        case kWrapModePingPong:
            wrapped = float(PingPongTime(float(m_Time), m_RangeStart, m_RangeEnd));
            break;
        default:
            ErrorString("Unknown wrapMode");
            break;
        }
        const bool eventsCompleted = (m_Flags & kHasEvents) == 0 || m_Clip == nullptr ||
                                     FireEventsOfUpdate(previousTime, candidate, wrapped, owner);
        if (eventsCompleted)
            m_WrappedTime = wrapped;
    }

    if ((m_Flags & kAutomaticFadeOutStarted) == 0 && (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce))
    {
        const double overshoot = m_Speed >= 0.0f ? m_Time - (double(m_StopTime) - m_FadeOutLength)
                                                 : (double(m_StopTime) + m_FadeOutLength) - m_Time;
        if (overshoot > 0.0)
        {
            Fade(0.0f, m_FadeOutLength, true);
            m_Flags |= kAutomaticFadeOutStarted;
            return StepFade(float(overshoot), m_FadeOutLength == 0.0f);
        }
    }
    if (IsFading())
        return StepFade(delta, false);
    return false;
}

void AnimationState::BeginFinalSample()
{
    std::swap(m_WrappedTime, m_FinalWrappedTime);
    m_SavedWeight = m_Weight;
    m_Weight = kFinalSampleWeight;
    m_Flags |= kEnabled;
}

void AnimationState::EndFinalSample()
{
    std::swap(m_WrappedTime, m_FinalWrappedTime);
    m_Weight = m_SavedWeight;
    m_Flags &= uint16_t(~kEnabled);
}

void AnimationState::AddMixingTransform(const Transform& transform, bool recursive)
{
    m_MixingTransforms[transform.GetInstanceID()] = recursive;
    m_Dirty |= kRebuildBindings;
}

bool AnimationState::MixesTransform(const Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    const auto entry = m_MixingTransforms.find(transform.GetInstanceID());
    if (entry != m_MixingTransforms.end())
        return true;
    for (const Transform* ancestor = transform.GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        const auto found = m_MixingTransforms.find(ancestor->GetInstanceID());
        if (found != m_MixingTransforms.end() && found->second)
            return true;
    }
    return false;
}

void AnimationState::OnClipChanged(AnimationClip* clip, List<AnimationState>& states)
{
    states.ForEach([clip](AnimationState& state) {
        if (clip != nullptr)
            state.ReadClipRange();
        else
        {
            state.m_Clip = nullptr;
            state.m_Flags &= uint16_t(~kHasEvents);
        }
        state.m_Dirty |= kRebuildBindings;
    });
}
