#include "tools/game_run_check/RunOutcome.h"

#include <cstdlib>

#include "tools/sample_bundle_writer/GameBundleLayout.h"

namespace game_run
{
namespace gb = game_bundle;

namespace
{
int32_t RunScoreOf(int32_t actorId)
{
    for (const gb::ActorKindRow& row : gb::kActorKinds)
        if (row.id == actorId) return row.value;
    return 0;
}
} // namespace

ExpectedProgress ProgressAfter(const RunOutcome& outcome)
{
    ExpectedProgress expected;
    // Each eaten prey adds its record's value to the last-game score and counts one prey.
    for (int32_t id : outcome.eaten)
        expected.counterE += RunScoreOf(id);
    expected.tallies[1] = int32_t(outcome.eaten.size());
    // A kind-5 pickup adds the stage's value D to the run's first score, which the result screen
    // pays into the currency (no continue is bought, no reward presented).
    expected.currency = int64_t(outcome.pickups) * gb::kStages[0].valueD;
    // Finishing the game: one more finished game; the gift counter rises from a last score of 5;
    // the best score (0 on a fresh home) takes a higher last score.
    expected.tallies[0] = 1;
    expected.level = expected.counterE >= 5 ? 1 : 0;
    expected.counterF = expected.counterE > 0 ? expected.counterE : 0;
    return expected;
}

bool ParseIds(const std::string& text, std::vector<int32_t>& ids)
{
    ids.clear();
    size_t at = 0;
    while (at < text.size())
    {
        const size_t comma = text.find(',', at);
        const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        char* end = nullptr;
        const long id = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || id <= 0 || id > INT32_MAX) return false;
        ids.push_back(int32_t(id));
        if (comma == std::string::npos) break;
        at = comma + 1;
        if (at == text.size()) return false;
    }
    return true;
}
} // namespace game_run
