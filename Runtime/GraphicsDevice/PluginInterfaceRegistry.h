#pragma once
#include <cstdint>

// A 128-bit interface identifier, ordered by its first half, then its second.
struct PluginInterfaceGUID
{
    uint64_t high;
    uint64_t low;
};

// What native plug-ins are handed to reach engine services.
struct PluginInterfaces
{
    // Null when the identifier is not registered.
    void* (*GetInterface)(PluginInterfaceGUID guid);
    // The first registration of an identifier wins; later ones are ignored.
    void (*RegisterInterface)(PluginInterfaceGUID guid, void* pointer);
};

// Null before start-up created the registry and after shut-down destroyed it.
PluginInterfaces* GetPluginInterfaces();

// Start-up and shut-down of the registry (run from the start-up table).
void InitPluginInterfaceRegistry();
void CleanupPluginInterfaceRegistry();
