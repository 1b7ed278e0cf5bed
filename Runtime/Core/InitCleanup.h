#pragma once

// The start-up and clean-up callback table. Modules register a pair of callbacks during static
// initialisation; the engine runs the init callbacks sorted by order early in start-up and the
// clean-up callbacks in reverse table order at shut-down. The table lives in static storage and
// never allocates, so it can be filled before the memory manager exists.

typedef void (*InitCleanupCallback)(void* userData);

enum { kMaxInitCleanupCallbacks = 350 };

struct InitCleanupEntry
{
    int order;
    void* userData;
    InitCleanupCallback init;
    InitCleanupCallback cleanup;
    bool ran;
};

// One table: the process keeps one (below); tests may build their own.
struct InitCleanupTable
{
    InitCleanupEntry entries[kMaxInitCleanupCallbacks];
    int count;

    // Stops the process when the table is full: that is a mistake in the build, not a run-time case.
    void Register(InitCleanupCallback init, InitCleanupCallback cleanup, int order, void* userData);
    void RunInit();
    void RunCleanup();
};

InitCleanupTable& GetInitCleanupTable();

void RegisterInitCleanupCallbacks(InitCleanupCallback init, InitCleanupCallback cleanup, int order = 0,
                                  void* userData = nullptr);
// Sorts the table by order and runs every init callback that has not run yet; entries registered
// by a callback are run in the same pass.
void RunInitCallbacks();
// Runs every clean-up callback from the last entry to the first, whether or not its init ran.
void RunCleanupCallbacks();

// Declared as a static object, so the pair is registered during static initialisation.
struct InitCleanupRegistrar
{
    InitCleanupRegistrar(InitCleanupCallback init, InitCleanupCallback cleanup, int order = 0,
                         void* userData = nullptr)
    {
        RegisterInitCleanupCallbacks(init, cleanup, order, userData);
    }
};
