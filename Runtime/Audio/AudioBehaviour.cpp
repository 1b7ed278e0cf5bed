#include "Runtime/Audio/AudioBehaviour.h"

#include "Runtime/Objects/ClassRegistry.h"

void AudioBehaviour::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(AudioBehaviour, Behaviour, nullptr, true);
}
