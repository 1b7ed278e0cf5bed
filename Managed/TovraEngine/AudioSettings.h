#pragma once
// The notification that the audio output configuration changed: the engine calls
// InvokeOnAudioConfigurationChanged by name, which hands whether the output device changed to the
// handler a script set.
#include "Kits/Qorvax/Delegate.h"

namespace TovraEngine
{
class AudioSettings;

// AudioSettings.ConfigurationChangeHandler: takes one boolean, whether the output device changed.
class AudioConfigurationChangeHandler : public qorvax::MulticastDelegate
{
    QORVAX_CLASS(AudioConfigurationChangeHandler, qorvax::MulticastDelegate, "TovraEngine.dll", "TovraEngine",
                 "ConfigurationChangeHandler")
    {
        c.DeclaringType(qorvax::type<AudioSettings>);
    }
};

class AudioSettings : public qorvax::Object
{
public:
    static AudioConfigurationChangeHandler* s_OnAudioConfigurationChanged;

    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);

    QORVAX_CLASS(AudioSettings, qorvax::Object, "TovraEngine.dll", "TovraEngine", "AudioSettings")
    {
        c.Sealed();
        c.StaticField("onAudioConfigurationChanged", &AudioSettings::s_OnAudioConfigurationChanged);
        c.Method("InvokeOnAudioConfigurationChanged", &AudioSettings::InvokeOnAudioConfigurationChanged);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AudioConfigurationChangeHandler);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AudioSettings);
