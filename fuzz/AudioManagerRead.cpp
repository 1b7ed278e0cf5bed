// Hostile stored forms of the audio manager through the stored-object readers; after the load's
// consistency check every number is one the kit can be started with.
#include <cmath>
#include <cstdlib>

#include "Runtime/Audio/AudioManager.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    return FuzzStoredObject<AudioManager>(
        bytes, size, "AudioManager", 1,
        [](AudioManager& manager)
        {
            manager.CheckConsistency();
            auto within = [](float value, float low, float high) { return value >= low && value <= high; };
            if (!within(manager.m_Volume, 0.0f, 1.0f) || !within(manager.m_RolloffScale, 0.0f, 10.0f) ||
                !within(manager.m_DopplerFactor, 0.0f, 10.0f) || manager.m_DefaultSpeakerMode < 1 ||
                manager.m_DefaultSpeakerMode > 7 || manager.m_SampleRate < 0 ||
                manager.m_SampleRate > 96000 || manager.m_DSPBufferSize < 0 ||
                manager.m_DSPBufferSize > 8192 || manager.m_VirtualVoiceCount < 1 ||
                manager.m_VirtualVoiceCount > 4095 || manager.m_RealVoiceCount < 1 ||
                manager.m_RealVoiceCount > 255)
                std::abort();
        });
}
