// Internal calls of TovraEngine.AudioClip and TovraEngine.AudioSource.
#include <cmath>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"

namespace
{
// The old delay argument counts samples at a fixed rate, whatever the output runs at.
const double kLegacyDelaySampleRate = 44100.0;

// A warning about a call on `self`, which names the source while it still has one.
void WarnAboutSource(const char* message, ScriptingObjectPtr self)
{
    Object* native = self != nullptr ? ScriptingObjectGetCachedPtr(self) : nullptr;
    WarningStringWithInstanceID(message, native != nullptr ? native->GetInstanceID() : 0);
}
} // namespace

// internal call: TovraEngine.AudioClip::get_length
float AudioClip_Get_Custom_PropLength(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<AudioClip>(self)->GetLength();
}

// internal call: TovraEngine.AudioSource::get_volume
float AudioSource_Get_Custom_PropVolume(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<AudioSource>(self)->GetVolume();
}

// internal call: TovraEngine.AudioSource::set_volume
void AudioSource_Set_Custom_PropVolume(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToNativeOrRaise<AudioSource>(self)->SetVolume(value);
}

// internal call: TovraEngine.AudioSource::get_pitch
float AudioSource_Get_Custom_PropPitch(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<AudioSource>(self)->GetPitch();
}

// internal call: TovraEngine.AudioSource::set_pitch
void AudioSource_Set_Custom_PropPitch(ScriptingObjectPtr self, float value)
{
    AudioSource* source = ScriptingObjectToNativeOrRaise<AudioSource>(self);
    if (std::isinf(value))
        WarnAboutSource("Attempt to set pitch to infinite value from script ignored!", self);
    else if (std::isnan(value))
        WarnAboutSource("Attempt to set pitch to NaN value from script ignored!", self);
    else
        source->SetPitch(value);
}

// internal call: TovraEngine.AudioSource::get_clip
ScriptingObjectPtr AudioSource_Get_Custom_PropClip(ScriptingObjectPtr self)
{
    AudioSource* source = ScriptingObjectToNativeOrRaise<AudioSource>(self);
    const int clip = source->m_audioClip.GetInstanceID();
    return clip != 0 ? GetOrCreateScriptingWrapperForPPtr(clip) : nullptr;
}

// internal call: TovraEngine.AudioSource::set_clip
void AudioSource_Set_Custom_PropClip(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    AudioSource* source = ScriptingObjectToNativeOrRaise<AudioSource>(self);
    Object* clip = value != nullptr ? ScriptingObjectGetCachedPtr(value) : nullptr;
    source->SetClip(dynamic_cast<AudioClip*>(clip));
}

// internal call: TovraEngine.AudioSource::Play
void AudioSource_CUSTOM_Play(ScriptingObjectPtr self, UInt64 delay)
{
    AudioSource* source = ScriptingObjectToNativeOrRaise<AudioSource>(self);
    if (delay != 0)
        WarnAboutSource("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                        self);
    source->Play(double(delay) * (1.0 / kLegacyDelaySampleRate));
}

// internal call: TovraEngine.AudioSource::Stop
void AudioSource_CUSTOM_Stop(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<AudioSource>(self)->Stop(true);
}

// internal call: TovraEngine.AudioSource::INTERNAL_CALL_Pause
void AudioSource_CUSTOM_INTERNAL_CALL_Pause(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<AudioSource>(self)->Pause();
}

// internal call: TovraEngine.AudioSource::get_isPlaying
bool AudioSource_Get_Custom_PropIsPlaying(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<AudioSource>(self)->IsPlaying();
}

// internal call: TovraEngine.AudioSource::PlayOneShot
void AudioSource_CUSTOM_PlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    AudioSource* source = ScriptingObjectToNativeOrRaise<AudioSource>(self);
    // A missing clip is no error for scripts.
    AudioClip* played = clip != nullptr ? dynamic_cast<AudioClip*>(ScriptingObjectGetCachedPtr(clip)) : nullptr;
    if (played != nullptr) source->PlayOneShot(*played, volumeScale);
}

// internal call: TovraEngine.AudioSource::set_loop
void AudioSource_Set_Custom_PropLoop(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<AudioSource>(self)->SetLoop(value);
}

// internal call: TovraEngine.AudioSource::set_playOnAwake
void AudioSource_Set_Custom_PropPlayOnAwake(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<AudioSource>(self)->SetPlayOnAwake(value);
}

// internal call: TovraEngine.AudioSource::set_spatialBlend
void AudioSource_Set_Custom_PropSpatialBlend(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToNativeOrRaise<AudioSource>(self)->SetSpatialBlend(value);
}

// internal call: TovraEngine.AudioSource::set_minDistance
void AudioSource_Set_Custom_PropMinDistance(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToNativeOrRaise<AudioSource>(self)->SetMinDistance(value);
}
