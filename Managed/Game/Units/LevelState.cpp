#include "Managed/Game/Units/LevelState.h"

#include <algorithm>
#include <string>

#include "Managed/Game/Data/ConstantTable.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/LevelTable.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
void LevelState::ctor()
{
    profileValue = 1;
    level = 1;
    experiencePerLevel = kUnread;
    SetExperience(0);
}

void LevelState::SetExperience(int32_t value)
{
    experience = value;
    const int32_t perLevel = get_Constant101();
    if (perLevel > value)
        return;
    experience = std::max(0, value - perLevel);
    // The 32-bit sum wraps past the largest level, which then starts again at 1.
    level = level < INT32_MAX ? level + 1 : 1;
}

int32_t LevelState::get_Constant101()
{
    if (experiencePerLevel != kUnread)
        return experiencePerLevel;
    ConstantTable* constants = DataTableRegistry::get_Instance()->get_ConstantTable();
    if (constants == nullptr)
        qorvax::RaiseNullReference("LevelState: the table registry holds no constant table");
    int32_t value = constants->GetValue(kExperienceConstantId);
    if (value <= 0)
    {
        TovraEngine::Debug::LogError(qorvax::StringNew("LevelState: the experience per level (constant " +
                                                       std::to_string(kExperienceConstantId) + ") is " +
                                                       std::to_string(value) + "; 1 is used instead"));
        value = 1;
    }
    experiencePerLevel = value;
    return experiencePerLevel;
}

LevelRecord* LevelState::GetCurrentRecord()
{
    if (levelRecord != nullptr && levelRecord->get_Level() == level)
        return levelRecord;
    LevelTable* levels = DataTableRegistry::get_Instance()->get_LevelTable();
    if (levels == nullptr)
        qorvax::RaiseNullReference("LevelState: the table registry holds no level table");
    levelRecord = levels->GetByLevel(level);
    return levelRecord;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::LevelState);
