#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// Everything the engine asks of the operating system and of the application shell, as one
// replaceable table: the clock and processors, the system heap, the application's folders and
// the preference store. The engine reaches these services only through this table; the shell
// installs the player's own at start-up and a test installs a scripted one in one call
// (SetPlatformLayer), so timing, out-of-memory paths, folders and preferences are deterministic.

// The system heap and the wait between allocation probes. Every block handed out must be aligned
// to at least 16 bytes.
struct SystemHeapFunctions
{
    void* (*allocate)(size_t size);
    void* (*reallocate)(void* ptr, size_t size);
    void (*free)(void* ptr);
    // alignment is a power of two and a multiple of sizeof(void*).
    void* (*allocateAligned)(size_t size, size_t alignment);
    // The usable size of a whole block this table returned.
    size_t (*blockSize)(const void* ptr);
    void (*sleep)(double seconds);
};

// The application's own folders, the few file-system questions folder creation needs, and fresh
// random identifiers.
struct ApplicationFolderServices
{
    // The application bundle's contents folder and the user's documents folder of the application.
    std::string (*GetApplicationContentsFolder)();
    std::string (*GetDocumentsFolder)();
    bool (*DirectoryExists)(const char* path);
    // True when anything (file or folder) exists at the path.
    bool (*PathExists)(const char* path);
    bool (*CreateDirectory)(const char* path);
    void (*CreateUUIDBytes)(uint8_t bytes[16]);
};

// The shell's preference store, which the engine's settings and scripts' preferences share. Each
// getter answers false when the key is absent or holds a value of another kind (an integer is never
// read from a float or a string, nor the reverse); each setter answers false when the store refuses
// the value.
struct PreferenceStoreServices
{
    bool (*GetInt)(const char* key, int* value);
    bool (*GetString)(const char* key, std::string* value);
    bool (*SetString)(const char* key, const char* value);
    bool (*GetFloat)(const char* key, float* value);
    bool (*SetInt)(const char* key, int value);
    bool (*SetFloat)(const char* key, float value);
    bool (*HasKey)(const char* key);
    void (*DeleteKey)(const char* key);
    void (*DeleteAll)();
    // Writes the store to persistent storage now; false when the write failed.
    bool (*Synchronize)();
};

struct PlatformLayer
{
    // Monotonic clock in ticks and the tick length as numerator / denominator nanoseconds.
    // GetTimebase answers false when the timebase cannot be read.
    uint64_t (*GetTicks)();
    bool (*GetTimebase)(uint32_t* numerator, uint32_t* denominator);

    // Processors of the machine; 0 or less when the system cannot say.
    int (*GetHardwareProcessorCount)();
    // Installed physical memory in megabytes; 0 when the system cannot say.
    int (*GetPhysicalMemoryMB)();

    const SystemHeapFunctions* heap;
    const ApplicationFolderServices* folders;
    const PreferenceStoreServices* preferences;

    // The run-time platform code scripts see (Application.platform); null answers the player's own,
    // 8. Tests answer another code to run the paths of platforms without an on-screen keyboard.
    int (*GetRuntimePlatform)();

    // Scripts' "now": UTC in 100 ns ticks since 0001-01-01 and the local zone's offset in ticks.
    // Null, or an answer of false, stands for the system's clock and zone.
    bool (*GetWallClock)(int64_t* utcTicks, int64_t* localOffsetTicks);
};

// The real system: the C library's heap, the monotonic clock, the file system's folders and, until
// the shell installs its persistent store, preferences kept in memory for the process.
const PlatformLayer& GetDefaultPlatformLayer();
const PlatformLayer& GetPlatformLayer();
// The heap the default layer's table forwards to (one of Runtime/Memory/SystemHeaps.h), so that a
// benchmark can compare the labels with the heap under them called directly.
const SystemHeapFunctions& GetChosenSystemHeap();

// The installed layer's heap, the default layer's forwarding table resolved to the chosen heap's
// own: every allocation reaches the heap in one call. SetPlatformLayer renews it.
namespace PlatformLayerInternal
{
extern constinit std::atomic<const SystemHeapFunctions*> g_InstalledHeap;
[[gnu::noinline]] const SystemHeapFunctions& ResolveInstalledHeap();
} // namespace PlatformLayerInternal
inline const SystemHeapFunctions& GetInstalledHeap()
{
    const SystemHeapFunctions* heap = PlatformLayerInternal::g_InstalledHeap.load(std::memory_order_acquire);
    return heap != nullptr ? *heap : PlatformLayerInternal::ResolveInstalledHeap();
}

// Replaces the whole table (null restores the default) and forgets every value computed from the
// old one (the clock origin and timebase, the processor count). The table must outlive its use.
// Call only while no engine thread runs: blocks from the old heap must not be freed into the new.
void SetPlatformLayer(const PlatformLayer* layer);
