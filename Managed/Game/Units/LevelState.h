#pragma once
// The level and the experience of the player's creature. Experience fills toward the next level;
// reaching the experience one level needs raises the level by one step per call (however much
// more was given; the rest stays as experience), and nothing here stops at the highest level:
// callers that must, check get_MaxLevel. The experience per level is the constant table's value
// 101, read on first use and kept; a value of 0 or less in the data is read as 1 (and logged),
// since it would raise the level on every call, the constructor's own included.
#include <climits>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/LevelRecord.h"

namespace Game
{
class LevelState : public qorvax::Object
{
public:
    static constexpr int32_t kExperienceConstantId = 101;
    // The experience per level before it has been read.
    static constexpr int32_t kUnread = INT32_MIN;

    int32_t experience;
    int32_t profileValue;
    int32_t level;
    LevelRecord* levelRecord;
    int32_t experiencePerLevel;

    // Reads the experience per level at once: without a constant table it raises the
    // null-reference error.
    void ctor();

    void SetExperience(int32_t value);
    int32_t get_Experience() { return experience; }
    int32_t get_Level() { return level; }
    // A level of 0 or below is stored as 1.
    void SetLevel(int32_t value) { level = value > 0 ? value : 1; }
    int32_t get_MaxLevel() { return 3; }
    // The experience one level needs.
    int32_t get_Constant101();
    // The level table's record of the current level, kept while its level matches: the first
    // record for a level below 1, the last for one beyond the table (asked for again on every
    // call, its level differing); null for an empty table. Without a level table it raises the
    // null-reference error.
    LevelRecord* GetCurrentRecord();

    QORVAX_CLASS(LevelState, qorvax::Object, "Game.dll", "Game", "LevelState")
    {
        c.Field("experience", &LevelState::experience, qorvax::kFieldPrivate);
        c.Field("profileValue", &LevelState::profileValue, qorvax::kFieldPrivate);
        c.Field("level", &LevelState::level, qorvax::kFieldPrivate);
        c.Field("levelRecord", &LevelState::levelRecord, qorvax::kFieldPrivate);
        c.Field("experiencePerLevel", &LevelState::experiencePerLevel, qorvax::kFieldPrivate);
        c.Constructor(&LevelState::ctor);
        c.Method("SetExperience", &LevelState::SetExperience);
        c.Property("Experience", &LevelState::get_Experience);
        c.Property("Level", &LevelState::get_Level);
        c.Method("SetLevel", &LevelState::SetLevel);
        c.Property("MaxLevel", &LevelState::get_MaxLevel);
        c.Property("Constant101", &LevelState::get_Constant101);
        c.Method("GetCurrentRecord", &LevelState::GetCurrentRecord);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::LevelState);
