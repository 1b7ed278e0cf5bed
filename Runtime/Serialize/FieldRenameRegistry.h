#pragma once
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>

// Former names of fields, by (class name, current field name). Safe reading looks a field up
// under them when the stored tree lacks its current name.
class FieldRenameTable
{
public:
    // With copyStrings the table keeps its own copies (names that do not outlive the call).
    explicit FieldRenameTable(bool copyStrings = false) : m_CopyStrings(copyStrings) {}

    void Add(const char* className, const char* formerName, const char* currentName);
    // True when formerName is registered for (className, currentName).
    bool IsFormerName(const char* className, const char* currentName, const char* formerName) const;
    void Clear();

private:
    struct CStringLess
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    struct KeyLess
    {
        bool operator()(const std::pair<const char*, const char*>& a,
                        const std::pair<const char*, const char*>& b) const
        {
            const int first = std::strcmp(a.first, b.first);
            return first != 0 ? first < 0 : std::strcmp(a.second, b.second) < 0;
        }
    };
    const char* Keep(const char* text);

    bool m_CopyStrings;
    std::deque<std::string> m_Copies;
    std::map<std::pair<const char*, const char*>, std::set<const char*, CStringLess>, KeyLess> m_Renames;
};

// The engine-wide table, filled at start-up before any load and only read afterwards.
FieldRenameTable& GetFieldRenameRegistry();
void RegisterFieldRename(const char* className, const char* formerName, const char* currentName);
// The renames of the engine's own classes.
void RegisterEngineFieldRenames();
