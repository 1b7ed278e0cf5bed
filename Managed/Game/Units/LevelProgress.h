#pragma once
// The saved file of the level the next run plays: the selected level number as decimal text.
// Without a file (or with a damaged one) level 1 is selected. Nothing in the game changes the
// selection yet, so every run plays the first stage.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SaveFile.h"

namespace Game
{
class LevelProgress : public SaveFile
{
public:
    static constexpr int32_t kDefaultLevel = 1;

    int32_t selectedLevel;

    void ctor();

    int32_t get_SelectedLevel() { return selectedLevel; }
    void set_SelectedLevel(int32_t level) { selectedLevel = level; }

    void SetDefaults() override;
    // The selected level; 1 when the entry is missing or no number.
    void ReadVersion() override;
    void ResetDictionary() override;

    QORVAX_CLASS(LevelProgress, SaveFile, "Game.dll", "Game", "LevelProgress")
    {
        c.Field("selectedLevel", &LevelProgress::selectedLevel);
        c.Constructor(&LevelProgress::ctor);
        c.Property("SelectedLevel", &LevelProgress::get_SelectedLevel, &LevelProgress::set_SelectedLevel);
        c.VirtualMethod("SetDefaults", &LevelProgress::SetDefaults);
        c.VirtualMethod("ReadVersion", &LevelProgress::ReadVersion);
        c.VirtualMethod("ResetDictionary", &LevelProgress::ResetDictionary);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::LevelProgress);
