#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The device the application runs on, described by a profile: what the system answers about the
// hardware, the operating system, the user's languages and the network. Tests and the player
// choose a profile (in code or from a property-list file); the default is a phone.
namespace uikit
{
enum UIUserInterfaceIdiom
{
    UIUserInterfaceIdiomUnspecified = -1,
    UIUserInterfaceIdiomPhone = 0,
    UIUserInterfaceIdiomPad = 1,
};

// Network reachability flags as the system reports them.
enum : uint32_t
{
    kReachabilityFlagTransientConnection = 1u << 0,
    kReachabilityFlagReachable = 1u << 1,
    kReachabilityFlagConnectionRequired = 1u << 2,
    kReachabilityFlagIsWWAN = 1u << 18,
};

struct DeviceProfile
{
    std::string machine = "iPhone8,1"; // "hw.machine"
    std::string model = "iPhone";
    std::string name = "Tovra Device";
    std::string systemName = "iOS";
    std::string systemVersion = "9.3";
    UIUserInterfaceIdiom idiom = UIUserInterfaceIdiomPhone;
    std::string identifierForVendor = "6A1B3C4D-0000-4000-8000-00000000F00D";
    std::vector<std::string> preferredLanguages = {"en"};
    // The hardware address of "en0"; empty when the interface has none.
    std::vector<uint8_t> en0Address = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x01};
    // 0: the machine's own memory size; the query fails when memorySizeReadable is false.
    uint64_t physicalMemory = 0;
    bool memorySizeReadable = true;
    uint32_t reachabilityFlags = kReachabilityFlagReachable;
    bool reachabilityReadable = true;
    // Empty: the running processor's architecture.
    std::string processorType;
    // Main screen in points and its scale.
    int screenWidth = 375;
    int screenHeight = 667;
    float screenScale = 2.0f;
};

void SetDeviceProfile(const DeviceProfile& profile);
DeviceProfile GetDeviceProfile();
// Reads a profile from a property-list dictionary whose keys are the fields' names; missing
// keys keep the default. False (profile unchanged) for a file that is not such a dictionary.
bool LoadDeviceProfile(const std::string& path);

class UIDevice
{
public:
    static UIDevice& currentDevice();
    std::string systemName() const;
    std::string systemVersion() const;
    std::string model() const;
    std::string name() const;
    UIUserInterfaceIdiom userInterfaceIdiom() const;
    std::string identifierForVendor() const;
    // Dotted versions compare part by part as numbers ("9.10" is after "9.2"); missing parts are 0.
    bool SystemVersionAtLeast(const std::string& version) const;
    // Nested: each begin needs an end.
    void beginGeneratingDeviceOrientationNotifications() { ++m_OrientationNotifiers; }
    void endGeneratingDeviceOrientationNotifications()
    {
        if (m_OrientationNotifiers > 0)
            --m_OrientationNotifiers;
    }
    bool isGeneratingDeviceOrientationNotifications() const { return m_OrientationNotifiers > 0; }

private:
    UIDevice() = default;
    int m_OrientationNotifiers = 0;
};

int CompareVersions(const std::string& a, const std::string& b);

// The system values the engine reads by name: "hw.machine" and "hw.ncpu" (as text).
bool SysctlByName(const std::string& name, std::string* value);
// Physical memory in bytes; false when the query fails.
bool SysctlMemorySize(uint64_t* bytes);
struct VMStatistics
{
    uint64_t freeCount, activeCount, inactiveCount, wireCount, pageSize;
};
bool HostVMStatistics(VMStatistics* statistics);
// The architecture name of the running processor; empty when unknown.
std::string ProcessorArchitectureName();
bool HardwareAddressOfInterface(const std::string& interfaceName, uint8_t address[6]);
// The flags for an address (family 2 and zeroes ask about the network at large).
bool ReachabilityGetFlags(const void* socketAddress, uint32_t length, uint32_t* flags);
} // namespace uikit
