#pragma once
#include <cstddef>
#include <mutex>

#include "Runtime/Qorvax/ScriptingTypes.h"

// The managed float arrays that script filters and script-fed clips hand their samples over in.
// One array of each kind is kept alive for the usual block size; any other size gets a fresh
// array that the collector reclaims. Filters and clips lock separately, so neither waits for the
// other.
class AudioScriptBufferManager
{
public:
    static constexpr size_t kPCMArrayLength = 4096;

    AudioScriptBufferManager();
    ~AudioScriptBufferManager();
    AudioScriptBufferManager(const AudioScriptBufferManager&) = delete;
    AudioScriptBufferManager& operator=(const AudioScriptBufferManager&) = delete;

    // (Re)creates both shared arrays for the kit's current block size and channel counts.
    void Init();
    // Lets both shared arrays go (the managed world they live in is going away).
    void Release();

    // An array of exactly `length` floats; null without a managed runtime. Callers hold the lock of
    // the kind.
    ScriptingArrayPtr GetFilterArray(size_t length) { return Get(m_Filter, length); }
    ScriptingArrayPtr GetPCMArray(size_t length) { return Get(m_PCM, length); }
    std::recursive_mutex& GetFilterLock() { return m_FilterLock; }
    std::recursive_mutex& GetPCMLock() { return m_PCMLock; }

    size_t GetSharedFilterLength() const { return m_Filter.length; }
    size_t GetSharedPCMLength() const { return m_PCM.length; }

private:
    struct SharedArray
    {
        ScriptingArrayPtr array = nullptr;
        ScriptingGCHandle handle = 0;
        size_t length = 0;
    };
    static ScriptingArrayPtr Get(const SharedArray& shared, size_t length);
    static void Replace(SharedArray& shared, size_t length);
    static void Free(SharedArray& shared);

    SharedArray m_PCM;
    SharedArray m_Filter;
    std::recursive_mutex m_FilterLock;
    std::recursive_mutex m_PCMLock;
};
