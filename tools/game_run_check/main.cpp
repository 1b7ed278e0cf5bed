// Checks a played run of the sample game against what the game's rules and the bundle's layout
// (GameBundleLayout.h) give, with code of its own. The run's outcome (the prey eaten, as
// actor-kind record ids, and the kind-5 pickups collected) is given with --eaten and --pickups.
//
//   game_run_check --saves HOME OUTCOME         the player data file, and no creature save
//   game_run_check --saves-kept HOME OUTCOME    the player data file holds at least those values
//   game_run_check --read-back LOG OUTCOME      the next run's read-back of the saves
//   game_run_check --services RECORD OUTCOME    the progress reports in the native-services record
//   game_run_check --panel PNG level-up|result [WxH]
//                                              the level-up panel or the result screen on a shot
//   game_run_check --score HOME                 prints the run's score and where the saves went
//   game_run_check --sounds WAV NAME:AT:SECONDS...
//                                              the mix holds those sounds (each played by the
//                                              update at AT s, its clip SECONDS long) and no other
// OUTCOME: --eaten ID,ID,... --pickups N
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/game_run_check/PanelCheck.h"
#include "tools/game_run_check/ProgressRecordCheck.h"
#include "tools/game_run_check/RunOutcome.h"
#include "tools/game_run_check/SavesCheck.h"
#include "tools/game_run_check/SoundCheck.h"

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: game_run_check --saves HOME|--saves-kept HOME|--read-back LOG|--services "
                         "RECORD --eaten ID,... --pickups N\n"
                         "       game_run_check --panel PNG level-up|result [WxH]\n"
                         "       game_run_check --score HOME\n"
                         "       game_run_check --sounds WAV NAME:AT:SECONDS...\n");
    return 2;
}

// NAME:AT:SECONDS; the name stays in the argument.
bool ParseSound(char* text, game_run::ExpectedSound& sound)
{
    char* first = std::strchr(text, ':');
    char* second = first != nullptr ? std::strchr(first + 1, ':') : nullptr;
    if (first == nullptr || second == nullptr || first == text) return false;
    *first = '\0';
    char* end = nullptr;
    const double at = std::strtod(first + 1, &end);
    if (end != second || !(at >= 0 && at < 100000)) return false;
    const double seconds = std::strtod(second + 1, &end);
    if (*end != '\0' || !(seconds > 0 && seconds < 60)) return false;
    sound = {text, at, seconds};
    return true;
}

bool ParseOutcome(int argc, char** argv, game_run::RunOutcome& outcome)
{
    if (argc != 7 || std::strcmp(argv[3], "--eaten") != 0 || std::strcmp(argv[5], "--pickups") != 0)
        return false;
    char* end = nullptr;
    const long pickups = std::strtol(argv[6], &end, 10);
    if (*end != '\0' || pickups < 0 || pickups > 1000) return false;
    outcome.pickups = int32_t(pickups);
    return game_run::ParseIds(argv[4], outcome.eaten);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return Usage();
    const std::string mode = argv[1];
    if (mode == "--score" && argc == 3) return game_run::PrintScore(argv[2]);
    if (mode == "--sounds")
    {
        std::vector<game_run::ExpectedSound> sounds(size_t(argc - 3));
        for (int i = 3; i < argc; ++i)
            if (!ParseSound(argv[i], sounds[size_t(i - 3)])) return Usage();
        return game_run::CheckSounds(argv[2], sounds);
    }
    if (mode == "--panel" && (argc == 4 || argc == 5))
    {
        int width = 400, height = 300;
        char x = 0, extra = 0;
        if (argc == 5 && (std::sscanf(argv[4], "%d%c%d%c", &width, &x, &height, &extra) != 3 || x != 'x' ||
                          width <= 0 || height <= 0))
            return Usage();
        const std::string which = argv[3];
        if (which != "level-up" && which != "result") return Usage();
        return game_run::CheckPanel(
            argv[2], which == "result" ? game_run::Panel::Result : game_run::Panel::LevelUp, width, height);
    }
    game_run::RunOutcome outcome;
    if (!ParseOutcome(argc, argv, outcome)) return Usage();
    if (mode == "--saves") return game_run::CheckSaves(argv[2], outcome, game_run::SavesRule::Exactly);
    if (mode == "--saves-kept") return game_run::CheckSaves(argv[2], outcome, game_run::SavesRule::AtLeast);
    if (mode == "--read-back") return game_run::CheckReadBack(argv[2], outcome);
    if (mode == "--services") return game_run::CheckProgressRecord(argv[2], outcome);
    return Usage();
}
