#pragma once
#include <cstdint>

#include "Runtime/Qorvax/ScriptingTypes.h"

// The clock record of one binding, handed to every PrepareFrame and ProcessFrame of its graph.
struct PlayableFrameInfo
{
    enum { kGraphHashChanged = 1 }; // flags: the graph hash changed since the last advance

    uint32_t updateCounter = 0;
    double time = 0.0;
    double previousTime = 0.0;
    float timeScale = 1.0f;
    bool parallel = true; // every playable reached at binding may be prepared on a worker
    uint32_t flags = 0;
    ScriptingObjectPtr playerData = nullptr; // handed to the scripts' ProcessFrame
};

// The frame data scripts receive: the managed value type's 28 bytes, the doubles right after the
// counter.
#pragma pack(push, 4)
struct PlayableFrameData
{
    int32_t updateId;
    double time;
    double lastTime;
    double timeScale;
};
#pragma pack(pop)
static_assert(sizeof(PlayableFrameData) == 28, "the managed frame data is 28 bytes");

inline PlayableFrameData MakePlayableFrameData(const PlayableFrameInfo& info)
{
    return {int32_t(info.updateCounter), info.time, info.previousTime, double(info.timeScale)};
}
