#pragma once
#include "Runtime/Objects/Behaviour.h"

// The base of the audio components (sources and listeners): a behaviour with no fields of its own,
// whose subclasses choose how they join the audio manager.
class AudioBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioBehaviour, Behaviour, 180, "AudioBehaviour")

public:
    explicit AudioBehaviour(MemoryLabel label) : Behaviour(label) {}
};
