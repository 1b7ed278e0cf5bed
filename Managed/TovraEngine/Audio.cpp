#include "Managed/TovraEngine/Audio.h"

namespace TovraEngine
{
float AudioClip::get_length()
{
    static qorvax::InternalCall<float(AudioClip*)> s_Call("TovraEngine.AudioClip::get_length()");
    return s_Call(this);
}

void AudioClip::InvokePCMReaderCallback_Internal(qorvax::Array<float>* data)
{
    if (pcmReaderCallback == nullptr) return;
    void* args[] = {data};
    qorvax::DelegateInvoke(pcmReaderCallback, args);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (pcmSetPositionCallback == nullptr) return;
    void* args[] = {&position};
    qorvax::DelegateInvoke(pcmSetPositionCallback, args);
}

float AudioSource::get_volume()
{
    static qorvax::InternalCall<float(AudioSource*)> s_Call("TovraEngine.AudioSource::get_volume()");
    return s_Call(this);
}

void AudioSource::set_volume(float value)
{
    static qorvax::InternalCall<void(AudioSource*, float)> s_Call("TovraEngine.AudioSource::set_volume(System.Single)");
    s_Call(this, value);
}

float AudioSource::get_pitch()
{
    static qorvax::InternalCall<float(AudioSource*)> s_Call("TovraEngine.AudioSource::get_pitch()");
    return s_Call(this);
}

void AudioSource::set_pitch(float value)
{
    static qorvax::InternalCall<void(AudioSource*, float)> s_Call("TovraEngine.AudioSource::set_pitch(System.Single)");
    s_Call(this, value);
}

AudioClip* AudioSource::get_clip()
{
    static qorvax::InternalCall<AudioClip*(AudioSource*)> s_Call("TovraEngine.AudioSource::get_clip()");
    return s_Call(this);
}

void AudioSource::set_clip(AudioClip* value)
{
    static qorvax::InternalCall<void(AudioSource*, AudioClip*)> s_Call(
        "TovraEngine.AudioSource::set_clip(TovraEngine.AudioClip)");
    s_Call(this, value);
}

bool AudioSource::get_isPlaying()
{
    static qorvax::InternalCall<bool(AudioSource*)> s_Call("TovraEngine.AudioSource::get_isPlaying()");
    return s_Call(this);
}

void AudioSource::set_loop(bool value)
{
    static qorvax::InternalCall<void(AudioSource*, bool)> s_Call("TovraEngine.AudioSource::set_loop(System.Boolean)");
    s_Call(this, value);
}

void AudioSource::set_playOnAwake(bool value)
{
    static qorvax::InternalCall<void(AudioSource*, bool)> s_Call(
        "TovraEngine.AudioSource::set_playOnAwake(System.Boolean)");
    s_Call(this, value);
}

void AudioSource::set_spatialBlend(float value)
{
    static qorvax::InternalCall<void(AudioSource*, float)> s_Call(
        "TovraEngine.AudioSource::set_spatialBlend(System.Single)");
    s_Call(this, value);
}

void AudioSource::set_minDistance(float value)
{
    static qorvax::InternalCall<void(AudioSource*, float)> s_Call(
        "TovraEngine.AudioSource::set_minDistance(System.Single)");
    s_Call(this, value);
}

void AudioSource::Play()
{
    Play(uint64_t(0));
}

void AudioSource::Play(uint64_t delay)
{
    static qorvax::InternalCall<void(AudioSource*, uint64_t)> s_Call("TovraEngine.AudioSource::Play(System.UInt64)");
    s_Call(this, delay);
}

void AudioSource::Stop()
{
    static qorvax::InternalCall<void(AudioSource*)> s_Call("TovraEngine.AudioSource::Stop()");
    s_Call(this);
}

void AudioSource::Pause()
{
    static qorvax::InternalCall<void(AudioSource*)> s_Call(
        "TovraEngine.AudioSource::INTERNAL_CALL_Pause(TovraEngine.AudioSource)");
    s_Call(this);
}

void AudioSource::PlayOneShot(AudioClip* clip)
{
    PlayOneShot(clip, 1.0f);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    static qorvax::InternalCall<void(AudioSource*, AudioClip*, float)> s_Call(
        "TovraEngine.AudioSource::PlayOneShot(TovraEngine.AudioClip,System.Single)");
    s_Call(this, clip, volumeScale);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::PCMReaderCallback);
QORVAX_DESCRIBE_CLASS(TovraEngine::PCMSetPositionCallback);
QORVAX_DESCRIBE_CLASS(TovraEngine::AudioClip);
QORVAX_DESCRIBE_CLASS(TovraEngine::AudioSource);
