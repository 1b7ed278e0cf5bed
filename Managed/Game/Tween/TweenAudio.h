#pragma once
// The audio family: an audio source's volume and pitch (x and y of a TovraEngine::Vector2) to values or from
// values back, the immediate damped step, and the one-shot tween that plays a clip once and
// lasts as long as it plays.
#include <cmath>

#include "Managed/Game/Tween/TweenFamilies.h"
#include "Managed/TovraEngine/Audio.h"
#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
namespace TweenValues
{
// The source under `audio_source` (an audio source, not empty), else the object's first live one,
// else null.
inline TovraEngine::AudioSource* SourceFor(TovraEngine::GameObject* gameObject, qorvax::Hashtable* table)
{
    using namespace TweenArguments;
    if (Has(table, "audio_source"))
        return Present(qorvax::DownCast<TovraEngine::AudioSource>(Get(table, "audio_source")));
    return LiveComponent<TovraEngine::AudioSource>(gameObject);
}

inline TovraEngine::Vector2 VolumeAndPitch(TovraEngine::AudioSource* source)
{
    return {source->get_volume(), source->get_pitch()};
}

// `volume` and `pitch`, where present, in place of the components of `base`.
inline TovraEngine::Vector2 VolumeAndPitchFrom(qorvax::Hashtable* table, TovraEngine::Vector2 base)
{
    using namespace TweenArguments;
    if (Has(table, "volume")) base.x = Read<float>(table, "volume");
    if (Has(table, "pitch")) base.y = Read<float>(table, "pitch");
    return base;
}

// Volume first, then pitch.
inline void Play(TovraEngine::AudioSource* source, TovraEngine::Vector2 volumeAndPitch)
{
    source->set_volume(volumeAndPitch.x);
    source->set_pitch(volumeAndPitch.y);
}
} // namespace TweenValues

template <class State>
qorvax::Hashtable* TweenBehaviour<State>::AudioTable(float volume, float pitch, float seconds)
{
    auto* args = qorvax::NewArray<qorvax::Object*>(6);
    (*args)[0] = qorvax::StringNew("volume");
    (*args)[1] = qorvax::BoxValue(volume);
    (*args)[2] = qorvax::StringNew("pitch");
    (*args)[3] = qorvax::BoxValue(pitch);
    (*args)[4] = qorvax::StringNew("time");
    (*args)[5] = qorvax::BoxValue(seconds);
    return MakeArgumentTable(args);
}

template <class State>
void TweenBehaviour<State>::TweenAudioFrom(TovraEngine::GameObject* target, float volume, float pitch,
                                           float seconds)
{
    TweenAudioFrom(target, AudioTable(volume, pitch, seconds));
}

template <class State>
void TweenBehaviour<State>::TweenAudioFrom(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using TovraEngine::Vector2;
    table = Normalized(table);
    TovraEngine::AudioSource* source = TweenValues::SourceFor(target, table);
    if (!source)
    {
        TovraEngine::Debug::LogError(qorvax::StringNew(
            "Tween error: TweenAudioFrom found no audio source (none given under 'audio_source', none on the "
            "object); nothing is launched."));
        return;
    }
    const TovraEngine::Vector2 prior = TweenValues::VolumeAndPitch(source);
    // Both keys are read before the source changes: a bad one leaves it as it was.
    TweenValues::Play(source, TweenValues::VolumeAndPitchFrom(table, prior));
    table->set_Item(qorvax::StringNew("volume"), qorvax::BoxValue(prior.x));
    table->set_Item(qorvax::StringNew("pitch"), qorvax::BoxValue(prior.y));
    AddDefaultEase(table);
    LaunchWithCodes(target, table, TweenCodes::kAudio, TweenCodes::kTo);
}

template <class State>
void TweenBehaviour<State>::TweenAudioTo(TovraEngine::GameObject* target, float volume, float pitch,
                                         float seconds)
{
    TweenAudioTo(target, AudioTable(volume, pitch, seconds));
}

// The source is looked for when the tween begins.
template <class State>
void TweenBehaviour<State>::TweenAudioTo(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    table = Normalized(table);
    AddDefaultEase(table);
    LaunchWithCodes(target, table, TweenCodes::kAudio, TweenCodes::kTo);
}

template <class State>
void TweenBehaviour<State>::TweenOneShot(TovraEngine::GameObject* target, TovraEngine::AudioClip* clip,
                                         float delay)
{
    auto* args = qorvax::NewArray<qorvax::Object*>(4);
    (*args)[0] = qorvax::StringNew("audio_clip");
    (*args)[1] = clip;
    (*args)[2] = qorvax::StringNew("delay");
    (*args)[3] = qorvax::BoxValue(delay);
    TweenOneShot(target, MakeArgumentTable(args));
}

template <class State>
void TweenBehaviour<State>::TweenOneShot(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    table = Normalized(table);
    table->set_Item(qorvax::StringNew("type"), qorvax::StringNew(TweenCodes::kOneShot));
    Launch(target, table);
}

// Start and end (volume, pitch) of the source, the end with the table's values; without a source
// the tween retires and never begins.
template <class State> void TweenBehaviour<State>::PrepareAudioTo()
{
    using TovraEngine::Vector2;
    vectors2 = qorvax::NewArray<TovraEngine::Vector2>(3);
    audio_source = TweenValues::SourceFor(get_gameObject(), arguments);
    if (!audio_source)
    {
        TovraEngine::Debug::LogError(qorvax::StringNew(
            "Tween error: an audio tween found no audio source (none given under 'audio_source', none on the "
            "object); the tween ends."));
        Retire();
        return;
    }
    auto& v = *vectors2;
    v[0] = TweenValues::VolumeAndPitch(audio_source);
    v[1] = TweenValues::VolumeAndPitchFrom(arguments, v[0]);
}

template <class State> void TweenBehaviour<State>::ApplyAudioTo()
{
    auto& v = *vectors2;
    const float volume = EaseValue(v[0].x, v[1].x, percentage);
    const float pitch = EaseValue(v[0].y, v[1].y, percentage);
    v[2] = {volume, pitch};
    // The end values themselves once the percentage is 1, whatever the curve gives there.
    TweenValues::Play(audio_source, percentage == 1.0f ? v[1] : v[2]);
}

// The source to play on (given, the object's own, or one added without play-on-awake), its clip,
// pitch and volume; the tween lasts as long as the clip plays at that pitch.
template <class State> void TweenBehaviour<State>::PrepareOneShot()
{
    using namespace TweenArguments;
    using TovraEngine::AudioSource;
    TovraEngine::GameObject* own = get_gameObject();
    audio_source = TweenValues::SourceFor(own, arguments);
    if (!audio_source)
    {
        own->AddComponent<AudioSource>();
        audio_source = own->GetComponent<AudioSource>();
        audio_source->set_playOnAwake(false);
    }
    audio_source->set_clip(Has(arguments, "audio_clip")
                               ? qorvax::DownCast<TovraEngine::AudioClip>(Get(arguments, "audio_clip"))
                               : nullptr);
    if (Has(arguments, "pitch")) audio_source->set_pitch(Read<float>(arguments, "pitch"));
    if (Has(arguments, "volume")) audio_source->set_volume(Read<float>(arguments, "volume"));
    // The clip and pitch of the source that plays: those of another object's source count when
    // one is given. A backward pitch plays as long as a forward one.
    TovraEngine::AudioClip* clip = audio_source->get_clip();
    const float pitch = std::fabs(audio_source->get_pitch());
    if (!TovraEngine::Object::op_Implicit(clip) || pitch == 0.0f)
    {
        // Such a tween would never end: it ends on its first step instead.
        TovraEngine::Debug::LogError(qorvax::StringNew(
            !TovraEngine::Object::op_Implicit(clip)
                ? "Tween error: a one-shot tween has no 'audio_clip' to play; the tween ends at once."
                : "Tween error: a one-shot tween plays at pitch 0, which never ends; the tween ends at "
                  "once."));
        time = 0.0f;
        return;
    }
    time = clip->get_length() / pitch;
}

// The clip plays on its own: the tween only waits out its time.
template <class State> void TweenBehaviour<State>::ApplyOneShot() {}

template <class State>
void TweenBehaviour<State>::StepAudio(TovraEngine::GameObject* target, float volume, float pitch,
                                      float seconds)
{
    StepAudio(target, AudioTable(volume, pitch, seconds));
}

template <class State>
void TweenBehaviour<State>::StepAudio(TovraEngine::GameObject* target, qorvax::Hashtable* table)
{
    using TovraEngine::Mathf;
    using TovraEngine::Vector2;
    // Only the in-place number conversion: keys are read as the caller wrote them.
    Normalized(table);
    const float smoothing = StepSmoothing(table);
    TovraEngine::AudioSource* source = TweenValues::SourceFor(target, table);
    if (!source)
    {
        TovraEngine::Debug::LogError(qorvax::StringNew("Tween error: StepAudio found no audio source (none "
                                                       "given under 'audio_source', none on the object); "
                                                       "nothing changes."));
        return;
    }
    const TovraEngine::Vector2 current = TweenValues::VolumeAndPitch(source);
    const TovraEngine::Vector2 goal = TweenValues::VolumeAndPitchFrom(table, current);
    // Volume and pitch are no angles: the plain damping, from rest on every call.
    float vv = 0.0f, vp = 0.0f;
    const float volume = Mathf::SmoothDamp(current.x, goal.x, vv, smoothing);
    const float pitch = Mathf::SmoothDamp(current.y, goal.y, vp, smoothing);
    TweenValues::Play(source, {volume, pitch});
}
} // namespace Game
