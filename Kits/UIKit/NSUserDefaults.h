#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Kits/UIKit/Foundation.h"

// The application's user defaults: a dictionary persisted as a property list in
// "Library/Preferences/<bundle identifier>.plist" of the sandbox. The user's languages answer
// "AppleLanguages" from the global domain beneath the application's own values.
namespace uikit
{
class NSUserDefaults
{
public:
    static NSUserDefaults& standardUserDefaults();
    // Forgets the in-memory store; the next use reads the file again (a new launch, for tests).
    static void resetStandardUserDefaults();

    void setObject(const id& value, const std::string& key);
    id objectForKey(const std::string& key);
    // Key-value lookup: a key beginning with "@" names an operator, not a stored value.
    id valueForKey(const std::string& key);
    void removeObjectForKey(const std::string& key);
    // The application's values over the global domain's.
    std::shared_ptr<const NSDictionary> dictionaryRepresentation();
    // Writes the values when they changed: a new file next to the old one, then renamed over
    // it, so a failed write leaves the previous store intact. False when the write failed.
    bool synchronize();

    std::string FilePath() const { return m_Path; }

private:
    explicit NSUserDefaults(std::string path);
    void Load();
    id GlobalValue(const std::string& key) const;

    std::mutex m_Lock;
    std::string m_Path;
    std::map<std::string, id> m_Values;
    bool m_Dirty = false;
};

// Writes the file through a temporary and a rename. Tests may make every write fail after a
// number of bytes (negative: no failure) to show that the old file survives.
bool WriteFileReplacing(const std::string& path, const std::string& bytes);
void SetFileWriteFailureAfterBytesForTesting(long bytes);
} // namespace uikit
