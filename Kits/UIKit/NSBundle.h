#pragma once
#include <memory>
#include <string>

#include "Kits/UIKit/Foundation.h"

// The application bundle: a folder (by default "Tovra.app" in the sandbox home) with its
// "Info.plist" and the data assets of its asset catalogue under "Assets/".
namespace uikit
{
class NSBundle
{
public:
    static NSBundle& mainBundle();
    // Points the main bundle at another folder; its property list is read again on next use.
    static void SetMainBundlePath(const std::string& path);

    std::string bundlePath() const;
    std::string bundleIdentifier() const;
    // The bundle's "Info.plist" dictionary; empty when the file is missing or damaged (logged).
    std::shared_ptr<const NSDictionary> infoDictionary() const;
    id objectForInfoDictionaryKey(const std::string& key) const;
    // The path of "name.type" at the top of the bundle; empty when there is no such file (or the
    // name would leave the bundle).
    std::string pathForResource(const std::string& name, const std::string& type) const;

private:
    NSBundle() = default;
};

// A data asset of the main bundle's asset catalogue. Names may hold "/" for folders inside the
// catalogue; a name that would leave it ("..", an absolute or empty part) names no asset.
class NSDataAsset
{
public:
    static std::unique_ptr<NSDataAsset> initWithName(const std::string& name);
    // Data assets exist from system version 9 of the device profile on.
    static bool IsAvailable();

    const std::shared_ptr<const NSData>& data() const { return m_Data; }
    const std::string& name() const { return m_Name; }

private:
    NSDataAsset(std::string name, std::shared_ptr<const NSData> data) : m_Name(std::move(name)), m_Data(std::move(data)) {}
    std::string m_Name;
    std::shared_ptr<const NSData> m_Data;
};

// The file under the catalogue folder that holds the named asset, or empty when the name is
// not a safe catalogue name.
std::string DataAssetFilePath(const std::string& bundlePath, const std::string& name);
} // namespace uikit
