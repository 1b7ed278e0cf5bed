#pragma once

// The values by which the engine identifies itself: in file headers, to scripts, in web request
// headers and in the hardware report.

// "5.3.5f1": written into and required of serialized files and archives.
const char* GetEngineVersion();
// The version with its revision, as the start-up report prints it.
const char* GetFullEngineVersion();

enum
{
    kRuntimePlatformIPhonePlayer = 8
};
// The run-time platform code of this player: 8, unless the platform layer answers another.
int GetRuntimePlatform();

// The two-letter ISO 639-1 code of the platform layer's system-language number; empty for numbers
// without one (Chinese in either script, unknown, and anything out of range).
const char* GetSystemLanguageCode(int languageIndex);
