#include "Kits/UIKit/UIDevice.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "Kits/UIKit/PropertyList.h"
#include "Kits/UIKit/SystemLog.h"

namespace uikit
{
namespace
{
std::mutex gProfileLock;
DeviceProfile gProfile;

template <class F> auto WithProfile(F read)
{
    std::lock_guard<std::mutex> lock(gProfileLock);
    return read(gProfile);
}

void ReadText(const NSDictionary& d, const char* key, std::string& out)
{
    if (auto* s = As<NSString>(d.objectForKey(key)))
        out = s->UTF8String();
}

template <class T> void ReadNumber(const NSDictionary& d, const char* key, T& out)
{
    if (auto* n = As<NSNumber>(d.objectForKey(key)))
        out = n->IsFloating() ? T(n->doubleValue()) : T(n->longLongValue());
}
} // namespace

void SetDeviceProfile(const DeviceProfile& profile)
{
    std::lock_guard<std::mutex> lock(gProfileLock);
    gProfile = profile;
}

DeviceProfile GetDeviceProfile()
{
    return WithProfile([](const DeviceProfile& p) { return p; });
}

bool LoadDeviceProfile(const std::string& path)
{
    std::string error;
    auto dict = std::dynamic_pointer_cast<const NSDictionary>(ReadPropertyListFile(path, &error));
    if (dict == nullptr)
    {
        NSLog("device profile %s is not a dictionary: %s", path.c_str(), error.c_str());
        return false;
    }
    DeviceProfile p;
    ReadText(*dict, "machine", p.machine);
    ReadText(*dict, "model", p.model);
    ReadText(*dict, "name", p.name);
    ReadText(*dict, "systemName", p.systemName);
    ReadText(*dict, "systemVersion", p.systemVersion);
    ReadText(*dict, "identifierForVendor", p.identifierForVendor);
    ReadText(*dict, "processorType", p.processorType);
    int idiom = p.idiom;
    ReadNumber(*dict, "idiom", idiom);
    p.idiom = idiom == 1 ? UIUserInterfaceIdiomPad : idiom == 0 ? UIUserInterfaceIdiomPhone : UIUserInterfaceIdiomUnspecified;
    ReadNumber(*dict, "physicalMemory", p.physicalMemory);
    ReadNumber(*dict, "memorySizeReadable", p.memorySizeReadable);
    ReadNumber(*dict, "reachabilityFlags", p.reachabilityFlags);
    ReadNumber(*dict, "reachabilityReadable", p.reachabilityReadable);
    ReadNumber(*dict, "screenWidth", p.screenWidth);
    ReadNumber(*dict, "screenHeight", p.screenHeight);
    ReadNumber(*dict, "screenScale", p.screenScale);
    if (auto* languages = As<NSArray>(dict->objectForKey("preferredLanguages")))
    {
        p.preferredLanguages.clear();
        for (const id& item : languages->Items())
            if (auto* s = As<NSString>(item))
                p.preferredLanguages.push_back(s->UTF8String());
    }
    if (auto* address = As<NSData>(dict->objectForKey("en0Address")))
        p.en0Address = address->Bytes();
    SetDeviceProfile(p);
    return true;
}

UIDevice& UIDevice::currentDevice()
{
    static UIDevice device;
    return device;
}

std::string UIDevice::systemName() const { return WithProfile([](const DeviceProfile& p) { return p.systemName; }); }
std::string UIDevice::systemVersion() const { return WithProfile([](const DeviceProfile& p) { return p.systemVersion; }); }
std::string UIDevice::model() const { return WithProfile([](const DeviceProfile& p) { return p.model; }); }
std::string UIDevice::name() const { return WithProfile([](const DeviceProfile& p) { return p.name; }); }
UIUserInterfaceIdiom UIDevice::userInterfaceIdiom() const { return WithProfile([](const DeviceProfile& p) { return p.idiom; }); }
std::string UIDevice::identifierForVendor() const
{
    return WithProfile([](const DeviceProfile& p) { return p.identifierForVendor; });
}

bool UIDevice::SystemVersionAtLeast(const std::string& version) const
{
    return CompareVersions(systemVersion(), version) >= 0;
}

int CompareVersions(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size())
    {
        unsigned long x = 0, y = 0;
        while (i < a.size() && a[i] != '.')
            x = x * 10 + (a[i] >= '0' && a[i] <= '9' ? unsigned(a[i] - '0') : 0), ++i;
        while (j < b.size() && b[j] != '.')
            y = y * 10 + (b[j] >= '0' && b[j] <= '9' ? unsigned(b[j] - '0') : 0), ++j;
        if (x != y)
            return x < y ? -1 : 1;
        ++i, ++j;
    }
    return 0;
}

bool SysctlByName(const std::string& name, std::string* value)
{
    if (name == "hw.machine")
    {
        *value = WithProfile([](const DeviceProfile& p) { return p.machine; });
        return true;
    }
    if (name == "hw.ncpu")
    {
        *value = std::to_string(sysconf(_SC_NPROCESSORS_ONLN));
        return true;
    }
    return false;
}

bool SysctlMemorySize(uint64_t* bytes)
{
    auto [readable, size] = WithProfile([](const DeviceProfile& p) { return std::make_pair(p.memorySizeReadable, p.physicalMemory); });
    if (!readable)
        return false;
    *bytes = size != 0 ? size : uint64_t(sysconf(_SC_PHYS_PAGES)) * uint64_t(sysconf(_SC_PAGESIZE));
    return true;
}

bool HostVMStatistics(VMStatistics* statistics)
{
    long pages = sysconf(_SC_PHYS_PAGES), available = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || available < 0 || pageSize <= 0)
        return false;
    statistics->freeCount = uint64_t(available);
    statistics->activeCount = 0;
    statistics->inactiveCount = 0;
    statistics->wireCount = uint64_t(pages - available);
    statistics->pageSize = uint64_t(pageSize);
    return true;
}

std::string ProcessorArchitectureName()
{
    std::string configured = WithProfile([](const DeviceProfile& p) { return p.processorType; });
    if (!configured.empty())
        return configured;
    utsname names;
    return uname(&names) == 0 ? names.machine : "";
}

bool HardwareAddressOfInterface(const std::string& interfaceName, uint8_t address[6])
{
    if (interfaceName != "en0")
        return false;
    std::vector<uint8_t> bytes = WithProfile([](const DeviceProfile& p) { return p.en0Address; });
    if (bytes.size() != 6)
        return false;
    std::copy(bytes.begin(), bytes.end(), address);
    return true;
}

bool ReachabilityGetFlags(const void* socketAddress, uint32_t length, uint32_t* flags)
{
    if (socketAddress == nullptr || length < 2)
        return false;
    auto [readable, value] = WithProfile([](const DeviceProfile& p) { return std::make_pair(p.reachabilityReadable, p.reachabilityFlags); });
    if (!readable)
        return false;
    *flags = value;
    return true;
}
} // namespace uikit
