#pragma once
// One level of the ordered level table: the level, the threshold FindFirstAbove compares, three
// further floats and an integer. The game reads it as the player creature's level: the level is
// also the creature id handed to Unit.Setup, the threshold its size, the second value the camera
// size, the third its speed factor, the integer the level panel's value and the fourth the stage
// value the grow state compares with the level index.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
class LevelRecord : public qorvax::Object
{
public:
    static constexpr const char* kRecordName = "LevelRecord";

    int32_t level;
    float threshold;
    float secondValue;
    float thirdValue;
    int32_t integerValue;
    float fourthValue;

    void ctor(qorvax::BinaryReader* reader);
    // Every field typed.
    void ctor(TextMap* row);
    void Write(qorvax::BinaryWriter* writer);

    int32_t get_Level() { return level; }
    int32_t get_CreatureId() { return level; }
    float get_Size() { return threshold; }
    float get_CameraValue() { return secondValue; }
    float get_SpeedFactor() { return thirdValue; }
    int32_t get_PanelValue() { return integerValue; }
    float get_StageValue() { return fourthValue; }

    QORVAX_CLASS(LevelRecord, qorvax::Object, "Game.dll", "Game", "LevelRecord")
    {
        c.Field("level", &LevelRecord::level);
        c.Field("threshold", &LevelRecord::threshold);
        c.Field("secondValue", &LevelRecord::secondValue);
        c.Field("thirdValue", &LevelRecord::thirdValue);
        c.Field("integerValue", &LevelRecord::integerValue);
        c.Field("fourthValue", &LevelRecord::fourthValue);
        c.Method(".ctor", static_cast<void (LevelRecord::*)(qorvax::BinaryReader*)>(&LevelRecord::ctor));
        c.Method(".ctor", static_cast<void (LevelRecord::*)(TextMap*)>(&LevelRecord::ctor));
        c.Method("Write", &LevelRecord::Write);
        c.Property("Level", &LevelRecord::get_Level);
        c.Property("CreatureId", &LevelRecord::get_CreatureId);
        c.Property("Size", &LevelRecord::get_Size);
        c.Property("CameraValue", &LevelRecord::get_CameraValue);
        c.Property("SpeedFactor", &LevelRecord::get_SpeedFactor);
        c.Property("PanelValue", &LevelRecord::get_PanelValue);
        c.Property("StageValue", &LevelRecord::get_StageValue);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::LevelRecord);
