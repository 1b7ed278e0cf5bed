#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Facts about the device and the application. Answers that cannot change while the application
// runs are computed on first use and kept.

// The model identifier ("hw.machine"), its generation number and the screen's DPI; unknown
// models give generation 0 and DPI 0.
const char* GetDeviceModel();
int GetDeviceGeneration();
bool IsStylusDevice();
float GetDeviceDPI();
// The table behind them, for any identifier.
int GetDeviceGenerationOfModel(const char* model);
float GetDeviceDPIOfModel(const char* model);

// Null when the device does not say.
const char* GetSystemName();
const char* GetSystemVersion();
// "<name> <version>".
const char* GetOperatingSystem();

const char* GetProcessorType();
int GetProcessorFrequency();
// Physical memory in MiB (0 when it cannot be read).
int GetPhysicalMemorySize();

const char* GetDeviceUniqueIdentifier();
const char* GetVendorIdentifier();
// Null and false while the advertising framework is missing.
const char* GetAdvertisingIdentifier();
bool IsAdvertisingTrackingEnabled();
bool ComputeMD5(const void* bytes, size_t length, uint8_t digest[16]);

// The managed system-language value of a language code, 42 (unknown) when it has none.
int SystemLanguageOfCode(const char* code);
// The value for the user's first preferred language.
int GetSystemLanguage();

// 0 not reachable, 1 through the carrier's data network, 2 through a local network.
int GetInternetReachability();
int InternetReachabilityOfFlags(bool flagsReadable, uint32_t flags);

const char* GetApplicationVersion();
const char* GetLaunchStoryboardName();
bool OpenURL(const char* url);

// Forgets every kept answer, as a new launch would (tests that change the device).
void ResetDeviceInfo();
