#include "Platform/iOS/PhysicalMemory.h"

#include <unistd.h>

#include <cstdint>

int GetPhysicalMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    const uint64_t megabytes = uint64_t(pages) * uint64_t(pageSize) / (1024u * 1024u);
    return megabytes > uint64_t(INT32_MAX) ? INT32_MAX : int(megabytes);
}
