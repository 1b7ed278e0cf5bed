#include "tools/text_scene_check/GameAttackCheck.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/sample_bundle_writer/GameBundleLayout.h"
#include "tools/text_scene_check/SoundInMix.h"

namespace gb = game_bundle;

int CheckGameAttackHit(const char* wavPath, const char* logPath)
{
    std::ifstream log(logPath);
    int frame = -1;
    for (std::string line; std::getline(log, line);)
        if (std::sscanf(line.c_str(), "AttackReporter: hit sound starts in frame %d", &frame) == 1) break;
    if (frame < 0)
    {
        std::fprintf(stderr, "game_attack_check: the log has no hit\n");
        return 1;
    }
    for (const gb::SoundRow& sound : gb::kSounds)
        if (std::strcmp(sound.path, gb::kSoundAction) == 0)
            return CheckSoundStartsAtUpdate("game_attack_check", "hit", wavPath, frame,
                                            double(sound.frames) / gb::kSoundFrequency, 2.0 / gb::kSoundFrequency, 0.0f);
    std::fprintf(stderr, "game_attack_check: the layout has no action sound\n");
    return 1;
}
