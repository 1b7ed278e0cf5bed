// The slot census: the player, started as it starts, lists every slot entry that no area filled,
// and that list must be the table of Runtime/README.md of entries that wait for areas not built
// yet. A filler that lands without plugging itself in, or a slot added without a filler or a row,
// fails here; so does a slot declared without registering with the census.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Runtime/Core/SlotCensus.h"

namespace
{
bool ListEmptyEntriesAfterFirstFrame(int)
{
    for (const std::string& entry : ListEmptySlotEntries())
        CheckLine("empty %s", entry.c_str());
    return true;
}
const PlayerCheckRegistrar gSlotCensusCheck({"slot-census", nullptr, &ListEmptyEntriesAfterFirstFrame});

std::string SourceDir()
{
    const char* dir = std::getenv("TOVRA_SOURCE_DIR");
    return dir != nullptr ? dir : "";
}

// The table under the heading "### Slot entries that wait for their areas": each row names its
// entries in backquotes in the first cell and the area that will fill them in the second.
struct WaitingTable
{
    std::set<std::string> entries;
    std::vector<std::string> problems;
};

WaitingTable ReadWaitingTable(const std::string& readme)
{
    WaitingTable table;
    std::ifstream in(readme);
    if (!in)
    {
        table.problems.push_back("cannot read " + readme);
        return table;
    }
    std::string line;
    bool inSection = false;
    bool sawTable = false;
    while (std::getline(in, line))
    {
        if (line.rfind("#", 0) == 0)
        {
            if (inSection) break;
            inSection = line == "### Slot entries that wait for their areas";
            continue;
        }
        if (!inSection || line.rfind("|", 0) != 0) continue;
        sawTable = true;
        std::vector<std::string> cells;
        std::stringstream row(line.substr(1));
        std::string cell;
        while (std::getline(row, cell, '|'))
            cells.push_back(cell);
        if (cells.size() < 2 || cells[0].find('`') == std::string::npos) continue; // the header and rule rows
        if (cells[1].find_first_not_of(" ") == std::string::npos)
            table.problems.push_back("a row names no area: " + line);
        for (size_t open = cells[0].find('`'); open != std::string::npos; open = cells[0].find('`', open))
        {
            const size_t close = cells[0].find('`', open + 1);
            if (close == std::string::npos) break;
            const std::string entry = cells[0].substr(open + 1, close - open - 1);
            if (!table.entries.insert(entry).second) table.problems.push_back("listed twice: " + entry);
            open = close + 1;
        }
    }
    if (!sawTable) table.problems.push_back("no table under \"### Slot entries that wait for their areas\"");
    return table;
}

std::vector<std::string> Minus(const std::set<std::string>& a, const std::set<std::string>& b)
{
    std::vector<std::string> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

bool EndsWithAny(const std::string& name, std::initializer_list<const char*> suffixes)
{
    for (const char* suffix : suffixes)
    {
        const size_t length = std::strlen(suffix);
        if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0) return true;
    }
    return false;
}

size_t IdentifierEnd(const std::string& text, size_t from)
{
    while (from < text.size() && (std::isalnum(static_cast<unsigned char>(text[from])) || text[from] == '_'))
        ++from;
    return from;
}

// The name a line declares when it has a shape slots take: a free setter of a hook, an interface or
// a table ("void SetXFunction(" at the start of the line), or a table of hooks ("struct XServices"
// alone on its line, a definition). Empty otherwise.
std::string SlotShapedName(const std::string& line)
{
    for (const char* prefix : {"void Set", "bool Set"})
        if (line.rfind(prefix, 0) == 0)
        {
            const size_t end = IdentifierEnd(line, 5);
            const std::string name = line.substr(5, end - 5);
            if (end < line.size() && line[end] == '(' &&
                EndsWithAny(name, {"Interface", "Services", "Function", "Callback", "Callbacks", "Host",
                                   "Hooks", "Module", "Device", "Provider", "Manager", "Table", "Tables",
                                   "Query", "Lookup"}))
                return name;
        }
    if (line.rfind("struct ", 0) == 0)
    {
        const size_t end = IdentifierEnd(line, 7);
        const std::string name = line.substr(7, end - 7);
        if (line.find_first_not_of(" ", end) == std::string::npos &&
            EndsWithAny(name, {"Services", "Hooks", "Host", "Callbacks", "Shell"}))
            return name;
    }
    return std::string();
}

std::string Lines(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += "  " + item + "\n";
    return text;
}
} // namespace

TEST(SlotCensusTest, EmptyEntriesOfTheStartedPlayerAreThoseWaitingForTheirAreas)
{
    PlayerRunFolder folder;
    SampleBundleOptions options;
    options.litScene = true;
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(options, error)) << error;
    const PlayerRunResult run = folder.Run("slot-census");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::vector<std::string> listed = run.ChecksStartingWith("empty ");
    const std::set<std::string> empty(listed.begin(), listed.end());
    const WaitingTable table = ReadWaitingTable(SourceDir() + "/Runtime/README.md");
    EXPECT_TRUE(table.problems.empty()) << Lines(table.problems);
    EXPECT_TRUE(Minus(empty, table.entries).empty())
        << "empty after start-up but not in Runtime/README.md's table (plug the filler, or add a row "
           "naming the area that will fill it):\n"
        << Lines(Minus(empty, table.entries));
    EXPECT_TRUE(Minus(table.entries, empty).empty())
        << "in Runtime/README.md's table but filled (or no slot entry of that name): remove the row:\n"
        << Lines(Minus(table.entries, empty));
}

// A slot reaches the census only by registering; this finds declarations of the shapes slots take
// (a table of hooks, a setter of a hook or an interface) that did not.
TEST(SlotCensusTest, EverySlotDeclaredInTheSourcesIsRegistered)
{
    std::set<std::string> known;
    for (const std::string& name : ListSlots())
        known.insert(name);
    for (const std::string& name : ListSlotEntries())
        known.insert(name);
    // Declarations of these shapes that are no slots.
    const std::set<std::string> notSlots = {
        // The device itself, made by the device factory.
        "SetGfxDevice",
        "SetRealGfxDevice",
        // Where the log prints; without a handler it prints to standard output.
        "SetConsoleCallback",
        // A class's optional fast path of the unused-asset scan; without one its transfer is walked.
        "SetUnusedAssetScanFunction",
        // Tests' producer of classes registered before their implementation exists.
        "SetComponentProduceFunction",
        // The shell's GL entry points; tests put a recording table in their place.
        "SetShellGLTable",
        // The entry points of the factory's OpenGL ES device: the driver's unless a test taps them.
        "SetFactoryGLProcLookup",
        // The rendering core's own halo manager; tests of the lights swap it.
        "SetHaloManager",
        // How fonts ask the device for a family; the platform's lookup unless a test replaces it.
        "SetSystemFontLookup",
        // Tables inside the platform layer, which is one slot (SetPlatformLayer).
        "ApplicationFolderServices",
        "PreferenceStoreServices",
        // Lists of callbacks that any number of areas register in.
        "GlobalCallbacks",
        "EngineModuleCallbacks",
    };
    std::vector<std::string> unregistered;
    const std::string root = SourceDir();
    ASSERT_FALSE(root.empty());
    for (const char* area : {"Runtime", "Platform", "Classes"})
        for (const auto& file : std::filesystem::recursive_directory_iterator(root + "/" + area))
        {
            const std::string path = file.path().string();
            if (file.path().extension() != ".h" || path.find("/Tests/") != std::string::npos) continue;
            std::ifstream in(path);
            std::string line;
            while (std::getline(in, line))
            {
                const std::string name = SlotShapedName(line);
                if (name.empty()) continue;
                const bool registered = known.count(name) != 0 || known.count("Set" + name) != 0 ||
                                        (name.rfind("Set", 0) == 0 && known.count(name.substr(3)) != 0);
                if (!registered && notSlots.count(name) == 0)
                    unregistered.push_back(name + " (" + path.substr(root.size() + 1) + ")");
            }
        }
    EXPECT_TRUE(unregistered.empty())
        << "slots that do not register with the census (Runtime/Core/SlotCensus.h):\n"
        << Lines(unregistered);
}
