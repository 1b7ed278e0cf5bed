#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "Runtime/Core/EngineString.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

class WWW;

// What a clip that does not come from a resource file carries: the download it decodes (while it
// arrives, or once it is whole), the movie audio queued for the kit, or the managed methods that
// produce its samples.
struct AudioClipLegacyData
{
    // Audio type codes of downloads; the kit's container hint.
    enum AudioType
    {
        kTypeUnknown = 0,
        kTypeIT = 10,
        kTypeMOD = 12,
        kTypeMPEG = 13,
        kTypeOggVorbis = 14,
        kTypeS3M = 17,
        kTypeWAV = 20,
        kTypeXM = 21,
    };
    static bool IsTrackerType(int type) { return type >= 0 && type <= 21 && ((0x221400u >> type) & 1u) != 0; }

    int32_t audioType = kTypeUnknown;
    int32_t soundFormat = 0;
    // Decoded movie audio waiting for the kit; guarded by GetQueueMutex().
    std::vector<uint8_t, LabelAllocator<uint8_t, kMemAudioData>> queue;
    bool scriptFed = false;
    int32_t sampleCount = 0;
    bool scriptStream = true;
    WWW* request = nullptr;
    bool externalSource = false;
    int32_t movie = 0;
    ScriptingDomainPtr domain = nullptr;
    ScriptingMethodHandle readerMethod;
    ScriptingMethodHandle setPositionMethod;
    bool stream = false;
    bool passThrough = false;

    // One lock for the queues of all clips: the kit's threads and the movie producer meet here.
    static std::mutex& GetQueueMutex();
};
