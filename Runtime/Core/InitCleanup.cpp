#include "Runtime/Core/InitCleanup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Zero-initialised static storage: ready before any static constructor registers into it.
static InitCleanupTable s_InitCleanupTable;

InitCleanupTable& GetInitCleanupTable()
{
    return s_InitCleanupTable;
}

void InitCleanupTable::Register(InitCleanupCallback init, InitCleanupCallback cleanup, int order, void* userData)
{
    if (count >= kMaxInitCleanupCallbacks)
    {
        // The log sink may not exist yet, so this goes straight to the error stream.
        std::fprintf(stderr, "RegisterInitCleanupCallbacks: more than %d entries; raise kMaxInitCleanupCallbacks.\n",
                     int(kMaxInitCleanupCallbacks));
        std::abort();
    }
    entries[count++] = InitCleanupEntry{order, userData, init, cleanup, false};
}

void InitCleanupTable::RunInit()
{
    // Modules may not rely on the relative order of equal orders, so an unstable sort will do.
    std::sort(entries, entries + count,
              [](const InitCleanupEntry& a, const InitCleanupEntry& b) { return a.order < b.order; });
    // The count is read again after every callback: entries a callback registers run in this pass.
    for (int i = 0; i < count; ++i)
    {
        InitCleanupEntry& entry = entries[i];
        if (entry.init == nullptr || entry.ran)
            continue;
        entry.ran = true;
        entry.init(entry.userData);
    }
}

void InitCleanupTable::RunCleanup()
{
    for (int i = count - 1; i >= 0; --i)
        if (entries[i].cleanup != nullptr)
            entries[i].cleanup(entries[i].userData);
}

void RegisterInitCleanupCallbacks(InitCleanupCallback init, InitCleanupCallback cleanup, int order, void* userData)
{
    s_InitCleanupTable.Register(init, cleanup, order, userData);
}

void RunInitCallbacks()
{
    s_InitCleanupTable.RunInit();
}

void RunCleanupCallbacks()
{
    s_InitCleanupTable.RunCleanup();
}
