#include "Kits/UIKit/NSBundle.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <mutex>

#include "Kits/UIKit/PropertyList.h"
#include "Kits/UIKit/Sandbox.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIDevice.h"

namespace uikit
{
namespace
{
std::mutex gBundleLock;
std::string gBundlePath;
std::shared_ptr<const NSDictionary> gInfo;
} // namespace

NSBundle& NSBundle::mainBundle()
{
    static NSBundle bundle;
    return bundle;
}

void NSBundle::SetMainBundlePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gBundleLock);
    gBundlePath = path;
    gInfo.reset();
}

std::string NSBundle::bundlePath() const
{
    std::lock_guard<std::mutex> lock(gBundleLock);
    return gBundlePath.empty() ? NSHomeDirectory() + "/Tovra.app" : gBundlePath;
}

std::shared_ptr<const NSDictionary> NSBundle::infoDictionary() const
{
    std::string path = bundlePath() + "/Info.plist";
    std::lock_guard<std::mutex> lock(gBundleLock);
    if (gInfo == nullptr)
    {
        std::string error;
        id root = ReadPropertyListFile(path, &error);
        gInfo = std::dynamic_pointer_cast<const NSDictionary>(root);
        if (gInfo == nullptr)
        {
            struct stat info;
            if (stat(path.c_str(), &info) == 0)
                NSLog("Info.plist of the bundle is not a dictionary (%s): %s", path.c_str(), error.c_str());
            gInfo = std::make_shared<NSDictionary>(NSDictionary::Entries{});
        }
    }
    return gInfo;
}

id NSBundle::objectForInfoDictionaryKey(const std::string& key) const
{
    return infoDictionary()->objectForKey(key);
}

std::string NSBundle::bundleIdentifier() const
{
    if (auto* identifier = As<NSString>(objectForInfoDictionaryKey("CFBundleIdentifier")))
        if (!identifier->UTF8String().empty())
            return identifier->UTF8String();
    return "com.tovra.player";
}

std::string DataAssetFilePath(const std::string& bundlePath, const std::string& name)
{
    if (name.empty() || name.find('\0') != std::string::npos)
        return {};
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return {};
        start = end + 1;
    }
    return bundlePath + "/Assets/" + name;
}

bool NSDataAsset::IsAvailable()
{
    return UIDevice::currentDevice().SystemVersionAtLeast("9.0");
}

std::unique_ptr<NSDataAsset> NSDataAsset::initWithName(const std::string& name)
{
    std::string path = DataAssetFilePath(NSBundle::mainBundle().bundlePath(), name);
    if (path.empty())
        return nullptr;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return std::unique_ptr<NSDataAsset>(new NSDataAsset(name, std::make_shared<NSData>(std::move(bytes))));
}
} // namespace uikit

namespace uikit
{
std::string NSBundle::pathForResource(const std::string& name, const std::string& type) const
{
    if (name.empty() || name.find('/') != std::string::npos || name == "..") return std::string();
    const std::string path = bundlePath() + "/" + name + (type.empty() ? "" : "." + type);
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? path : std::string();
}
} // namespace uikit
