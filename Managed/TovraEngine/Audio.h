#pragma once
// The managed faces of the audio source and clip. A clip carries two script callbacks the engine
// calls by name to stream samples; nothing in this API sets them.
#include "Kits/Qorvax/Array.h"
#include "Kits/Qorvax/Delegate.h"
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
class AudioClip;

// AudioClip.PCMReaderCallback: fills an array of samples.
class PCMReaderCallback : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(PCMReaderCallback, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine", "PCMReaderCallback")
    {
        c.DeclaringType(qorvax::type<AudioClip>);
    }
};

// AudioClip.PCMSetPositionCallback: takes a sample position.
class PCMSetPositionCallback : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(PCMSetPositionCallback, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine",
                 "PCMSetPositionCallback")
    {
        c.DeclaringType(qorvax::type<AudioClip>);
    }
};

class AudioClip : public Object
{
public:
    PCMReaderCallback* pcmReaderCallback = nullptr;
    PCMSetPositionCallback* pcmSetPositionCallback = nullptr;

    void ctor() {}
    float get_length();
    // Called by the engine: each hands its argument to the matching callback when one is set.
    void InvokePCMReaderCallback_Internal(qorvax::Array<float>* data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);

    QORVAX_CLASS(AudioClip, Object, "TovraEngine.dll", "TovraEngine", "AudioClip")
    {
        c.Sealed();
        c.Constructor(&AudioClip::ctor);
        c.Field("pcmReaderCallback", &AudioClip::pcmReaderCallback);
        c.Field("pcmSetPositionCallback", &AudioClip::pcmSetPositionCallback);
        c.Property("length", &AudioClip::get_length);
        c.Method("InvokePCMReaderCallback_Internal", &AudioClip::InvokePCMReaderCallback_Internal);
        c.Method("InvokePCMSetPositionCallback_Internal", &AudioClip::InvokePCMSetPositionCallback_Internal);
    }
};

class AudioSource : public Behaviour
{
public:
    float get_volume();
    void set_volume(float value);
    float get_pitch();
    void set_pitch(float value);
    AudioClip* get_clip();
    void set_clip(AudioClip* value);
    bool get_isPlaying();
    void set_loop(bool value);
    void set_playOnAwake(bool value);
    void set_spatialBlend(float value);
    void set_minDistance(float value);
    void Play();
    void Play(uint64_t delay);
    void Stop();
    void Pause();
    void PlayOneShot(AudioClip* clip);
    void PlayOneShot(AudioClip* clip, float volumeScale);

    QORVAX_CLASS(AudioSource, Behaviour, "TovraEngine.dll", "TovraEngine", "AudioSource")
    {
        c.Sealed();
        c.Property("volume", &AudioSource::get_volume, &AudioSource::set_volume);
        c.Property("pitch", &AudioSource::get_pitch, &AudioSource::set_pitch);
        c.Property("clip", &AudioSource::get_clip, &AudioSource::set_clip);
        c.Property("isPlaying", &AudioSource::get_isPlaying);
        c.Property("loop", nullptr, &AudioSource::set_loop);
        c.Property("playOnAwake", nullptr, &AudioSource::set_playOnAwake);
        c.Property("spatialBlend", nullptr, &AudioSource::set_spatialBlend);
        c.Property("minDistance", nullptr, &AudioSource::set_minDistance);
        c.Method("Play", static_cast<void (AudioSource::*)()>(&AudioSource::Play));
        c.Method("Play", static_cast<void (AudioSource::*)(uint64_t)>(&AudioSource::Play));
        c.Method("Stop", &AudioSource::Stop);
        c.Method("Pause", &AudioSource::Pause);
        c.Method("PlayOneShot", static_cast<void (AudioSource::*)(AudioClip*)>(&AudioSource::PlayOneShot));
        c.Method("PlayOneShot", static_cast<void (AudioSource::*)(AudioClip*, float)>(&AudioSource::PlayOneShot));
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::PCMReaderCallback);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::PCMSetPositionCallback);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AudioClip);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AudioSource);
