#pragma once

// What the player's start-up and shut-down ask of the application shell, the managed runtime and
// the usage report, which live outside the engine library. The shell installs these at launch; an
// entry left null is a service that does not exist in this program, and its step is skipped.
struct PlayerShellServices
{
    // Saves the preference store (at player clean-up).
    void (*savePreferenceStore)() = nullptr;
    // Releases the shell's input state (at player clean-up).
    void (*releaseInputState)() = nullptr;
    // Shuts the managed runtime down (at player clean-up, after the engine).
    void (*shutdownManagedRuntime)() = nullptr;
    // Builds the hardware and usage report at graphics start-up; sending stays off unless a
    // setting turns it on. The pending request is released at player clean-up.
    void (*buildHardwareReport)() = nullptr;
    void (*releaseHardwareReport)() = nullptr;
};

PlayerShellServices& GetPlayerShellServices();
