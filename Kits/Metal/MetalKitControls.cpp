#include "Kits/Metal/MetalKitControls.h"

#include <atomic>
#include <mutex>
#include <set>

#include "Kits/Metal/MTLBuffer.h"
#include "Kits/Metal/MTLDevice.h"
#include "Kits/Metal/MTLDrawObserver.h"
#include "Kits/Metal/MetalFramework.h"
#include "Kits/Metal/MetalValidation.h"

namespace mtl
{
namespace
{
std::atomic<bool> gFrameworkWithdrawn{false};
std::atomic<bool> gDeviceWithdrawn{false};
std::mutex gClassesLock;

std::set<std::string>& WithdrawnClasses()
{
    static std::set<std::string> names;
    return names;
}
} // namespace

void WithdrawMetalFramework(bool withdrawn)
{
    gFrameworkWithdrawn = withdrawn;
}

void WithdrawMetalDevice(bool withdrawn)
{
    gDeviceWithdrawn = withdrawn;
}

void WithdrawMetalClass(const std::string& name, bool withdrawn)
{
    const std::lock_guard<std::mutex> hold(gClassesLock);
    if (withdrawn)
        WithdrawnClasses().insert(name);
    else
        WithdrawnClasses().erase(name);
}

void ResetMetalKit()
{
    gFrameworkWithdrawn = false;
    gDeviceWithdrawn = false;
    {
        const std::lock_guard<std::mutex> hold(gClassesLock);
        WithdrawnClasses().clear();
    }
    UnloadMetalFrameworkImage();
    ForgetSystemMetalDevice();
    ClearMetalMisuseReports();
    SetMTLDrawObserver(nullptr);
    ReleaseKeptMTLBufferStorage();
}

bool IsMetalFrameworkWithdrawn()
{
    return gFrameworkWithdrawn;
}

bool IsMetalDeviceWithdrawn()
{
    return gDeviceWithdrawn;
}

bool IsMetalClassWithdrawn(const std::string& name)
{
    const std::lock_guard<std::mutex> hold(gClassesLock);
    return WithdrawnClasses().count(name) != 0;
}
} // namespace mtl
