#include "Runtime/Procedural/ProcKitOutput.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"

void* ProcKitAllocateOutput(size_t size, size_t alignment)
{
    void* pixels = MallocWithLabel(size, alignment, kMemProcKit);
    if (pixels == nullptr)
        ErrorString(FormatString("Could not allocate %d bytes in OnMalloc (ProcKitSystem)", int(size)).c_str());
    return pixels;
}

void ProcKitFreeOutput(void* pixels)
{
    if (pixels != nullptr) FreeWithLabel(pixels, kMemProcKit);
}
