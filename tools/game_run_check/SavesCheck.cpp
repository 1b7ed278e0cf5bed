#include "tools/game_run_check/SavesCheck.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "Managed/Game/GameLiterals.h"
#include "tools/save_file_check/SavedFileDecode.h"

namespace game_run
{
namespace lit = Game::Literals;

namespace
{
std::string SavePath(const char* home, const char* name)
{
    return std::string(home) + "/Documents/" + name + lit::kPersistentFileExtension;
}

// The player data file's entries by key; false, said why, when it does not decode.
bool ReadPlayerData(const char* home, std::map<std::string, std::string>& values)
{
    const std::string path = SavePath(home, lit::kFilePlayerData);
    try
    {
        for (const saved_file::SavedEntry& entry : saved_file::DecodeSavedFile(path).entries)
            values[entry.key] = entry.value;
        return true;
    }
    catch (const std::exception& failure)
    {
        std::fprintf(stderr, "game_run_check: %s: %s\n", path.c_str(), failure.what());
        return false;
    }
}

struct Expected
{
    const char* key;
    std::string value; // as stored: a quoted decimal text
};

std::string Quoted(long long value)
{
    std::string text(1, '"');
    text += std::to_string(value);
    text += '"';
    return text;
}
// Both stored decimal texts; the first's number not below the second's.
bool AtLeast(const std::string& stored, const std::string& least)
{
    auto number = [](const std::string& quoted, long long& value)
    {
        if (quoted.size() < 3 || quoted.front() != '"' || quoted.back() != '"') return false;
        char* end = nullptr;
        value = std::strtoll(quoted.c_str() + 1, &end, 10);
        return end == quoted.c_str() + quoted.size() - 1;
    };
    long long a = 0, b = 0;
    return number(stored, a) && number(least, b) && a >= b;
}
} // namespace

int CheckSaves(const char* home, const RunOutcome& outcome, SavesRule rule)
{
    std::map<std::string, std::string> values;
    if (!ReadPlayerData(home, values)) return 1;
    const ExpectedProgress expected = ProgressAfter(outcome);
    const Expected table[] = {
        {"version", Quoted(1)},
        {"level", Quoted(expected.level)},
        {"currency", Quoted(expected.currency)},
        {"counterB", Quoted(expected.counterB)},
        {"counterE", Quoted(expected.counterE)},
        {"counterF", Quoted(expected.counterF)},
        {"tally0", Quoted(expected.tallies[0])},
        {"tally1", Quoted(expected.tallies[1])},
        {"tally2", Quoted(expected.tallies[2])},
        {"tally3", Quoted(expected.tallies[3])},
    };
    int failed = 0;
    for (const Expected& row : table)
    {
        const auto found = values.find(row.key);
        if (found == values.end())
        {
            std::fprintf(stderr, "game_run_check: the player data file has no %s\n", row.key);
            ++failed;
        }
        else if (rule == SavesRule::Exactly ? found->second != row.value : !AtLeast(found->second, row.value))
        {
            std::fprintf(stderr, "game_run_check: the player data file's %s is %s, expected %s%s\n", row.key,
                         found->second.c_str(), rule == SavesRule::Exactly ? "" : "at least ",
                         row.value.c_str());
            ++failed;
        }
    }
    if (rule == SavesRule::AtLeast)
    {
        if (failed != 0) return 1;
        std::printf("game_run_check: saves kept: every value at least the finished run's\n");
        return 0;
    }
    struct stat unused;
    const std::string creatures = SavePath(home, lit::kFileCreatureSave);
    if (::stat(creatures.c_str(), &unused) == 0)
    {
        std::fprintf(stderr, "game_run_check: the run wrote %s\n", creatures.c_str());
        ++failed;
    }
    if (failed != 0) return 1;
    std::printf(
        "game_run_check: saves: currency %lld, counterE %lld, counterF %lld, tally0 %d, tally1 %d, level %d; "
        "no creature save\n",
        static_cast<long long>(expected.currency), static_cast<long long>(expected.counterE),
        static_cast<long long>(expected.counterF), expected.tallies[0], expected.tallies[1], expected.level);
    return 0;
}

int CheckReadBack(const char* log, const RunOutcome& outcome)
{
    const ExpectedProgress e = ProgressAfter(outcome);
    char line[512];
    std::snprintf(line, sizeof(line),
                  "ProgressReporter: loaded level %d, counterB %lld, counterE %lld, counterF %lld, tallies "
                  "%d %d %d %d, "
                  "owned (1), selected 1",
                  e.level, static_cast<long long>(e.counterB), static_cast<long long>(e.counterE),
                  static_cast<long long>(e.counterF), e.tallies[0], e.tallies[1], e.tallies[2], e.tallies[3]);
    const std::string currency = "ProgressReporter: loaded currency " + std::to_string(e.currency);
    bool sawCurrency = false, sawValues = false;
    std::ifstream in(log);
    for (std::string text; std::getline(in, text);)
    {
        sawCurrency = sawCurrency || text == currency;
        sawValues = sawValues || text == line;
    }
    if (sawCurrency && sawValues)
    {
        std::printf("game_run_check: the next run reads back currency %lld and the run's values, owned (1), "
                    "selected 1\n",
                    static_cast<long long>(e.currency));
        return 0;
    }
    std::fprintf(stderr, "game_run_check: %s lacks \"%s\"\n", log, !sawCurrency ? currency.c_str() : line);
    return 1;
}

int PrintScore(const char* home)
{
    std::map<std::string, std::string> values;
    if (!ReadPlayerData(home, values)) return 1;
    std::string score = values["counterE"];
    if (score.size() >= 2 && score.front() == '"') score = score.substr(1, score.size() - 2);
    std::printf("Score: %s (saved in %s/Documents)\n", score.empty() ? "none" : score.c_str(), home);
    return 0;
}
} // namespace game_run
