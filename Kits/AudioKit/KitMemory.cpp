#include "Kits/AudioKit/KitMemory.h"

#include <atomic>
#include <cstdlib>

namespace audiokit
{
namespace
{
struct MemoryCallbacks
{
    AUDIOKIT_MEMORY_ALLOCCALLBACK alloc = nullptr;
    AUDIOKIT_MEMORY_FREECALLBACK free = nullptr;
    AUDIOKIT_MEMORY_TYPE typeFlags = 0;
};
// Written only while no system exists; read by any kit thread afterwards.
MemoryCallbacks gMemory;
std::atomic<int> gSystemsAlive{0};

bool UsesHost(AUDIOKIT_MEMORY_TYPE type)
{
    // Normal blocks (type 0) go to the host whenever it took any type.
    return gMemory.alloc != nullptr && (type == 0 ? gMemory.typeFlags != 0 : (type & gMemory.typeFlags) != 0);
}
} // namespace

AUDIOKIT_RESULT Memory_Initialize(void* pool, int poolLength, AUDIOKIT_MEMORY_ALLOCCALLBACK alloc,
                                  AUDIOKIT_MEMORY_REALLOCCALLBACK realloc, AUDIOKIT_MEMORY_FREECALLBACK free,
                                  AUDIOKIT_MEMORY_TYPE typeFlags)
{
    if (gSystemsAlive.load() != 0) return AUDIOKIT_ERR_INITIALIZED;
    if (pool != nullptr || poolLength != 0) return AUDIOKIT_ERR_INVALID_PARAM;
    if ((alloc == nullptr) != (free == nullptr) || (realloc != nullptr && alloc == nullptr))
        return AUDIOKIT_ERR_INVALID_PARAM;
    gMemory = {alloc, free, alloc != nullptr ? typeFlags : 0};
    return AUDIOKIT_OK;
}

void* KitAlloc(size_t size, AUDIOKIT_MEMORY_TYPE type, const char* sourceText)
{
    if (size > 0xFFFFFFFFu) return nullptr;
    if (UsesHost(type)) return gMemory.alloc(static_cast<unsigned int>(size), type, sourceText);
    return std::malloc(size == 0 ? 1 : size);
}

void KitFree(void* block, AUDIOKIT_MEMORY_TYPE type, const char* sourceText)
{
    if (block == nullptr) return;
    if (UsesHost(type))
        gMemory.free(block, type, sourceText);
    else
        std::free(block);
}

void KitMemoryRetain()
{
    gSystemsAlive.fetch_add(1);
}

void KitMemoryReleaseRef()
{
    gSystemsAlive.fetch_sub(1);
}
} // namespace audiokit
