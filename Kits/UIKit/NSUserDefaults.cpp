#include "Kits/UIKit/NSUserDefaults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/PropertyList.h"
#include "Kits/UIKit/Sandbox.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIDevice.h"

namespace uikit
{
namespace
{
std::mutex gStandardLock;
std::unique_ptr<NSUserDefaults> gStandard;
std::atomic<long> gWriteFailureAfter{-1};

bool MakeFolders(const std::string& folder)
{
    for (size_t at = 1; at <= folder.size(); ++at)
    {
        if (at != folder.size() && folder[at] != '/')
            continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}
} // namespace

void SetFileWriteFailureAfterBytesForTesting(long bytes)
{
    gWriteFailureAfter = bytes;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes)
{
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && !MakeFolders(path.substr(0, slash)))
        return false;
    std::string temporary = path + ".new";
    FILE* file = fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    long limit = gWriteFailureAfter;
    size_t toWrite = limit >= 0 && size_t(limit) < bytes.size() ? size_t(limit) : bytes.size();
    bool ok = fwrite(bytes.data(), 1, toWrite, file) == toWrite && toWrite == bytes.size();
    ok = fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = fclose(file) == 0 && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

NSUserDefaults& NSUserDefaults::standardUserDefaults()
{
    std::lock_guard<std::mutex> lock(gStandardLock);
    if (gStandard == nullptr)
    {
        std::string path = NSHomeDirectory() + "/Library/Preferences/" + NSBundle::mainBundle().bundleIdentifier() + ".plist";
        gStandard.reset(new NSUserDefaults(path));
    }
    return *gStandard;
}

void NSUserDefaults::resetStandardUserDefaults()
{
    std::lock_guard<std::mutex> lock(gStandardLock);
    gStandard.reset();
}

NSUserDefaults::NSUserDefaults(std::string path) : m_Path(std::move(path))
{
    Load();
}

void NSUserDefaults::Load()
{
    struct stat info;
    if (stat(m_Path.c_str(), &info) != 0)
        return;
    std::string error;
    auto dict = std::dynamic_pointer_cast<const NSDictionary>(ReadPropertyListFile(m_Path, &error));
    if (dict == nullptr)
    {
        // A damaged store is set aside for inspection instead of being overwritten by the next save.
        std::string aside = m_Path + ".damaged";
        bool moved = rename(m_Path.c_str(), aside.c_str()) == 0;
        ReportFault("user defaults %s are damaged (%s); %s, starting empty", m_Path.c_str(),
              error.empty() ? "not a dictionary" : error.c_str(), moved ? ("kept as " + aside).c_str() : "left in place");
        return;
    }
    m_Values = dict->EntriesMap();
}

void NSUserDefaults::setObject(const id& value, const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (value == nullptr)
        m_Values.erase(key);
    else
        m_Values[key] = value;
    m_Dirty = true;
}

id NSUserDefaults::GlobalValue(const std::string& key) const
{
    if (key != "AppleLanguages")
        return nullptr;
    std::vector<id> languages;
    for (const std::string& language : GetDeviceProfile().preferredLanguages)
        languages.push_back(std::make_shared<NSString>(language));
    return std::make_shared<NSArray>(std::move(languages));
}

id NSUserDefaults::objectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Values.find(key);
    return it != m_Values.end() ? it->second : GlobalValue(key);
}

id NSUserDefaults::valueForKey(const std::string& key)
{
    if (!key.empty() && key[0] == '@')
        return nullptr;
    return objectForKey(key);
}

void NSUserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Values.erase(key) != 0)
        m_Dirty = true;
}

std::shared_ptr<const NSDictionary> NSUserDefaults::dictionaryRepresentation()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    NSDictionary::Entries entries = m_Values;
    if (entries.find("AppleLanguages") == entries.end())
        entries["AppleLanguages"] = GlobalValue("AppleLanguages");
    return std::make_shared<NSDictionary>(std::move(entries));
}

bool NSUserDefaults::synchronize()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_Dirty)
        return true;
    std::string text = WritePropertyList(std::make_shared<NSDictionary>(m_Values));
    if (!WriteFileReplacing(m_Path, text))
    {
        NSLog("user defaults could not be written to %s: %s", m_Path.c_str(), strerror(errno));
        return false;
    }
    m_Dirty = false;
    return true;
}
} // namespace uikit
