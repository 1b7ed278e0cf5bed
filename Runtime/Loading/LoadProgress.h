#pragma once
#include "Runtime/Core/dynamic_array.h"

class Object;

// The progress of a threaded load as its caller sees it: objects handled against objects expected,
// scaled to the share of the caller's progress this load covers, plus callbacks run after every
// object read.
struct LoadProgress
{
    typedef void (*Callback)(Object* object, void* userData);
    struct CallbackEntry
    {
        Callback function;
        void* userData;
    };

    float* output = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float current = 0.0f;
    dynamic_array<CallbackEntry> callbacks = dynamic_array<CallbackEntry>(kMemSerialization);

    LoadProgress() = default;
    LoadProgress(float* progressOutput, float progressScale) : output(progressOutput), scale(progressScale) {}

    void AddCallback(Callback function, void* userData)
    {
        callbacks.push_back(CallbackEntry{function, userData});
    }

    // One more listed position handled (read, skipped or already there).
    void Advance()
    {
        current = current + 1.0f < total ? current + 1.0f : total;
        if (output != nullptr) *output = total == 0.0f ? 1.0f : current * scale / total;
    }

    void ObjectRead(Object* object) const
    {
        for (const CallbackEntry& entry : callbacks)
            entry.function(object, entry.userData);
    }
};
