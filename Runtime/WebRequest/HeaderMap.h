#pragma once
#include <cstddef>
#include <map>
#include <string>

// Header names compared byte by byte with ASCII A-Z folded to a-z, so that names differing only in
// letter case are one key; bytes compare unsigned and a prefix sorts first.
struct HeaderNameLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};

// Response headers as the transport hands them to scripts: one entry per name in any case, the
// first spelling kept.
class HeaderMap
{
public:
    typedef std::map<std::string, std::string, HeaderNameLess> Entries;

    // Inserts, or replaces the value of the entry of that name (keeping its spelling).
    void Set(const std::string& name, const std::string& value);
    // Null when absent.
    const std::string* Find(const std::string& name) const;
    void Clear() { m_Entries.clear(); }

    size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    Entries::const_iterator begin() const { return m_Entries.begin(); }
    Entries::const_iterator end() const { return m_Entries.end(); }

private:
    Entries m_Entries;
};

// Header text from the network is read only this far, into at most this many entries.
constexpr size_t kMaxHeaderTextLength = 256 * 1024;
constexpr size_t kMaxHeaderEntries = 1024;

// Reads "name: value" lines (ended by CR, LF or both) of a NUL-terminated text into the map; a
// line without a colon is skipped, and text that ends before a colon ends the reading.
void ParseHeaderText(HeaderMap& map, const char* text);
// One "name: value\r\n" line per entry in the map's order.
std::string FormatHeaderText(const HeaderMap& map);
