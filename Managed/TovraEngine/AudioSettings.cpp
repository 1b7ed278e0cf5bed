#include "Managed/TovraEngine/AudioSettings.h"

namespace TovraEngine
{
AudioConfigurationChangeHandler* AudioSettings::s_OnAudioConfigurationChanged;

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    if (s_OnAudioConfigurationChanged == nullptr) return;
    void* args[] = {&deviceWasChanged};
    qorvax::DelegateInvoke(s_OnAudioConfigurationChanged, args);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::AudioConfigurationChangeHandler);
QORVAX_DESCRIBE_CLASS(TovraEngine::AudioSettings);
