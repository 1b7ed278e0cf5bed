#pragma once
#include <string>

// The kit is a machine with Metal: the framework at its system path, a device, every class the
// framework has. Tests withdraw any of them, as on a machine without Metal, an older system or a
// damaged install, and put the kit back as it was.
namespace mtl
{
// The framework's bundle is not found at its path.
void WithdrawMetalFramework(bool withdrawn);
// MTLCreateSystemDefaultDevice answers nil.
void WithdrawMetalDevice(bool withdrawn);
// The bundle's classNamed: answers nil for the class.
void WithdrawMetalClass(const std::string& name, bool withdrawn);
// Everything present again, a new system device at the next MTLCreateSystemDefaultDevice (with
// completions at commit), no misuse recorded, no draw observer, no buffer storage kept, the
// framework unloaded.
void ResetMetalKit();

bool IsMetalFrameworkWithdrawn();
bool IsMetalDeviceWithdrawn();
bool IsMetalClassWithdrawn(const std::string& name);
} // namespace mtl
