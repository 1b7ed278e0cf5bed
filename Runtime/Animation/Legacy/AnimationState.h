#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/LinkedList.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class Animation;
class AnimationClip;
class Transform;

// How a legacy state's time maps into its clip's range (curves have their own wrap modes).
enum AnimationWrapMode : int32_t
{
    kWrapModeDefault = 0,
    kWrapModeOnce = 1,
    kWrapModeLoop = 2,
    kWrapModePingPong = 4,
    kWrapModeClampForever = 8,
};

// One clip playing on a legacy Animation component: its own time, speed, weight, layer and wrap
// mode; it fades its weight toward a target, fires the clip's events as its time passes them and
// decides when it stops. The component owns its states and advances them every frame.
class AnimationState
{
public:
    enum Flags : uint16_t
    {
        kFading = 0x0001,
        kEnabled = 0x0002,
        kStopWhenFaded = 0x0004,
        kQueuedClone = 0x0008,
        kOwnsCurves = 0x0010,
        kAutomaticFadeOutStarted = 0x0020,
        kToBeDestroyed = 0x0040,
        kHasEvents = 0x0080,
        kIsClone = 0x0100,
        kEventSearchMask = 0x0600,
    };
    // The event search state (bits of kEventSearchMask).
    enum : uint16_t
    {
        kSearchEventIndex = 0x0200,
        kNoEventAhead = 0x0400,
        kHaltedOnEvent = 0x0600,
    };
    // Bits handed to the owner at its next update.
    enum : uint32_t
    {
        kRebuildBindings = 1,
        kResortStates = 2,
    };

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double time, int wrapMode, bool isClone);

    // The time inside [start, end] that t maps to under the mode.
    static float WrapTime(float t, float start, float end, int mode);
    float WrapTime(float t) const { return WrapTime(t, m_RangeStart, m_RangeEnd, m_WrapMode); }

    void SetEnabled(bool enabled);
    void SetTime(double t);
    void SetWrapMode(int mode);
    void SetSpeed(float speed);
    void Fade(float target, float length, bool stopWhenFaded);
    void SetWeightNow(float weight, bool stopWhenFaded);
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }
    void Stop();
    // Advances the state to `time` (the time manager's); true when it stopped in this update.
    bool UpdateAnimation(double time, Animation& owner);
    // Puts the state at its stop time, enabled and on the smallest weight, for the owner's sample
    // in the update it stopped in; EndFinalSample undoes it.
    void BeginFinalSample();
    void EndFinalSample();

    // The state's curve for each bound curve of its component (null where its clip has none): a
    // QuaternionCurve, Vector3Curve or FloatCurve of the clip, told apart by the bound curve's
    // kind. A queued clone shares its source's table until the next rebuild.
    void AllocateCurves(int count);
    void ShareCurves(const AnimationState& other);
    void ReleaseCurves();
    void SetCurve(int index, const void* curve) { m_Curves[index] = curve; }
    const void* GetCurve(int index) const { return m_Curves[index]; }
    bool HasCurves() const { return m_Curves != nullptr; }
    int GetCurveCount() const { return m_CurveCount; }

    // Empty means every transform.
    void AddMixingTransform(const Transform& transform, bool recursive);
    bool MixesTransform(const Transform& transform) const;

    // The sampling order: higher layers first, then names in descending byte order (a name before
    // its prefixes).
    static bool SortsBefore(const AnimationState& a, const AnimationState& b);

    // Clip changes (load, destruction) reach the states playing the clip.
    static void OnClipChanged(AnimationClip* clip, List<AnimationState>& states);

    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    bool IsQueuedClone() const { return (m_Flags & kQueuedClone) != 0; }
    bool IsClone() const { return (m_Flags & kIsClone) != 0; }
    bool IsToBeDestroyed() const { return (m_Flags & kToBeDestroyed) != 0; }
    void MarkQueuedForDestruction() { m_Flags |= kQueuedClone | kToBeDestroyed; }
    void MarkQueued() { m_Flags |= kQueuedClone; }
    uint16_t GetFlags() const { return m_Flags; }
    uint16_t GetEventSearchState() const { return m_Flags & kEventSearchMask; }

    const std::string& GetName() const { return m_Name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    AnimationClip* GetClip() const { return m_Clip; }
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetSpeed() const { return m_Speed; }
    float GetEffectiveSpeed() const { return m_EffectiveSpeed; }
    void SetEffectiveSpeed(float speed) { m_EffectiveSpeed = speed; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    int GetWrapMode() const { return m_WrapMode; }
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    float GetStopTime() const { return m_StopTime; }
    float GetFadeOutLength() const { return m_FadeOutLength; }
    float GetFadeTarget() const { return m_FadeTarget; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    int GetEventIndex() const { return m_EventIndex; }
    float GetRangeStart() const { return m_RangeStart; }
    float GetRangeEnd() const { return m_RangeEnd; }
    // The clip's length as scripts see it: the range's end.
    float GetLength() const { return m_RangeEnd; }
    uint32_t TakeDirty()
    {
        const uint32_t dirty = m_Dirty;
        m_Dirty = 0;
        return dirty;
    }
    double GetLastUpdateTime() const { return m_LastUpdateTime; }

    // The handle to the script's object of this state (0 until a script asks for it); the
    // destructor clears that object's address, so later script calls on it raise.
    ScriptingGCHandle& GetScriptingHandleSlot() { return m_ScriptingHandle; }

private:
    // Fires the events between the wrapped time and `to`; `timeAtTo` is the unwrapped time the
    // pass reaches `to` at. False when the pass ended early because a handler moved the time or
    // the speed.
    bool FirePassedEvents(float to, bool forward, double timeAtTo, Animation& owner);
    // The passes of one update, across a loop's wrap or a ping-pong's turn; false as above.
    bool FireEventsOfUpdate(double previousTime, float candidate, float newWrappedTime, Animation& owner);
    bool StepFade(float delta, bool finishNow);
    void SetEventSearchState(uint16_t state) { m_Flags = uint16_t((m_Flags & ~kEventSearchMask) | state); }
    void UpdateStopTime();
    // floor((time - start) / length): the turns a ping-pong has made at that time.
    double PingPongTurns(double time) const;
    // The play direction inside the clip at a time, for the effective speed's sign.
    bool PlaysForward(double time) const;
    void ReadClipRange();

    float m_Weight = 0;
    float m_WrappedTime = 0;
    double m_Time = 0;
    double m_LastUpdateTime = 0;
    int m_Layer = 0;
    float m_Speed = 1.0f;
    float m_EffectiveSpeed = 1.0f;
    float m_StopTime = 0;
    float m_FadeOutLength = 0;
    float m_FadeTarget = 0;
    uint16_t m_Flags = 0;
    int m_EventIndex = -1;
    uint32_t m_Dirty = 0;
    int m_WrapMode = kWrapModeDefault;
    int m_BlendMode = 0;
    float m_FadeSpeed = 0;
    float m_FinalWrappedTime = 0;
    float m_SavedWeight = 0;
    float m_RangeStart = 0;
    float m_RangeEnd = 0;
    AnimationClip* m_Clip = nullptr;
    // Owned when kOwnsCurves is set.
    const void** m_Curves = nullptr;
    int m_CurveCount = 0;
    ListNode<AnimationState> m_ClipLink;
    std::string m_Name;
    std::string m_ParentName;
    // Transform instance ID to recursive flag.
    std::map<int, bool> m_MixingTransforms;
    ScriptingGCHandle m_ScriptingHandle = 0;
};
