// Hostile stored forms of audio clips through the stored-object readers; whatever loads gives a
// creation mode with at most one creation bit, and its awake steps (without a kit) refuse resource
// paths that leave the data folder or ranges the kit cannot take, without touching a file.
#include <cstdlib>

#include "Kits/AudioKit/Types.h"
#include "Runtime/Audio/AudioClip.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    return FuzzStoredObject<AudioClip>(
        bytes, size, "AudioClip", 1,
        [](AudioClip& clip)
        {
            const audiokit::AUDIOKIT_MODE creation = clip.GetSoundMode() & (audiokit::AUDIOKIT_CREATESTREAM |
                                                                             audiokit::AUDIOKIT_CREATESAMPLE |
                                                                             audiokit::AUDIOKIT_CREATECOMPRESSEDSAMPLE);
            if ((creation & (creation - 1)) != 0) std::abort();
            const uint32_t flags = clip.GetInstanceFlags();
            if (flags != 0 && flags != 2) std::abort();
            clip.AwakeAfterLoadThreaded();
            clip.AwakeAfterLoad(3);
            if (clip.m_Sound.IsValid() || clip.GetLength() != clip.m_Length) std::abort();
        });
}
