#include "Managed/Game/Units/LevelProgress.h"

#include "Kits/Qorvax/Format.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
void LevelProgress::ctor()
{
    SaveFile::ctor(qorvax::StringLiteral(Literals::kFileLevelProgress));
    selectedLevel = kDefaultLevel;
}

void LevelProgress::SetDefaults()
{
    SaveFile::SetDefaults();
    selectedLevel = kDefaultLevel;
}

void LevelProgress::ReadVersion()
{
    SaveFile::ReadVersion();
    selectedLevel = GetValue<int32_t>(qorvax::StringLiteral(Literals::kKeySelectedLevel), kDefaultLevel);
}

void LevelProgress::ResetDictionary()
{
    SaveFile::ResetDictionary();
    SetValue(qorvax::StringLiteral(Literals::kKeySelectedLevel), qorvax::StringNew(qorvax::FormatInt64(selectedLevel)));
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::LevelProgress);
