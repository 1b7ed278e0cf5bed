#include "tools/game_run_check/ProgressRecordCheck.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace game_run
{
namespace gb = game_bundle;
namespace lit = Game::Literals;

namespace
{
const char* Setting(const char* key)
{
    for (const gb::Setting& setting : gb::kSettings)
        if (std::string(setting.key) == key) return setting.value;
    return "";
}
} // namespace

int CheckProgressRecord(const char* record, const RunOutcome& outcome)
{
    const ExpectedProgress e = ProgressAfter(outcome);
    const int32_t ownedCreatures = 1;
    const long long progress[5] = {e.tallies[1], e.tallies[2], e.tallies[3], 20 * ownedCreatures,
                                   e.tallies[0]};
    std::vector<std::string> expected = {"report score " + std::to_string(e.counterF) + " to " +
                                         Setting(lit::kSettingLeaderboardId) + " context 17"};
    for (int index = 0; index < 5; ++index)
        expected.push_back(std::string("submit achievement ") + Setting(lit::kSettingAchievementIds[index]) +
                           " " + std::to_string(progress[index]));

    std::vector<std::string> calls;
    std::ifstream in(record);
    if (!in)
    {
        std::fprintf(stderr, "game_run_check: no services record at %s\n", record);
        return 1;
    }
    for (std::string line; std::getline(in, line);)
        calls.push_back(line);
    // The run's last score report starts the finished run's reports; they follow it in order.
    size_t at = calls.size();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].rfind("report score ", 0) == 0) at = i;
    if (at == calls.size())
    {
        std::fprintf(stderr, "game_run_check: the services record holds no score report\n");
        return 1;
    }
    size_t next = 0;
    for (size_t i = at; i < calls.size() && next < expected.size(); ++i)
        if (calls[i] == expected[next])
            ++next;
        else if (calls[i].rfind("report score ", 0) == 0 || calls[i].rfind("submit achievement ", 0) == 0)
            break;
    if (next != expected.size())
    {
        std::fprintf(stderr,
                     "game_run_check: the services record lacks \"%s\" after the run's score report\n",
                     expected[next].c_str());
        return 1;
    }
    std::printf("game_run_check: progress reported: %s, then %zu achievements\n", expected[0].c_str(),
                expected.size() - 1);
    return 0;
}
} // namespace game_run
