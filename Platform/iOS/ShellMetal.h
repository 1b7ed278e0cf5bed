#pragma once
#include "Kits/Metal/Metal.h"

struct RenderSurfaceBase;
class GfxDeviceStats;

// What the Metal device asks of the shell's rendering. The shell fills the hooks while its display
// manager exists; an empty hook answers nil or does nothing.
struct ShellMetalHooks
{
    // The framework bundle and the system's device, loaded when the shell chose Metal.
    mtl::FrameworkBundleRef (*getMetalBundle)() = nullptr;
    mtl::MTLDeviceRef (*getMetalDevice)() = nullptr;
    // The command queue kept in the main display's surface.
    mtl::MTLCommandQueueRef (*getCommandQueue)() = nullptr;
    // The main display sets up its rendering (its layer and queue).
    void (*initMainDisplayRendering)() = nullptr;
    // The main display's colour and depth surfaces as the shell last filled them.
    RenderSurfaceBase* (*getMainDisplayColorSurface)() = nullptr;
    RenderSurfaceBase* (*getMainDisplayDepthSurface)() = nullptr;
    // Every display takes its drawable for the frame.
    void (*startFrameRendering)() = nullptr;
    // The frame is presented; the statistics are the device's, for the shell to read or not.
    void (*notifyFramePresented)(const GfxDeviceStats& statistics) = nullptr;
    // Whether the system is version 8.1 or later (older ones take the stencil faces the other way
    // round under an inverted projection).
    bool (*isSystemVersion81OrNewer)() = nullptr;
};
ShellMetalHooks& GetShellMetalHooks();

mtl::MTLDeviceRef GetShellMetalDevice();
mtl::MTLCommandQueueRef GetShellCommandQueue();
// True when the shell does not say.
bool IsShellSystemVersion81OrNewer();
