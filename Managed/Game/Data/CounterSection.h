#pragma once
// A data section keeping a counter and the stage it has reached: stage = counter / step + 1
// after every read and every SetValue. Its record is the dictionary's text, then the counter.
#include "Managed/Game/Data/DataSection.h"

namespace Game
{
class CounterSection : public DataSection
{
public:
    int32_t counter;
    int32_t stage;
    int32_t step;

    void ctor()
    {
        DataSection::ctor();
        stage = 1;
        step = 1000;
    }

    int32_t get_Value() { return counter; }
    void SetValue(int32_t value)
    {
        counter = value;
        UpdateStage();
    }
    int32_t get_Stage() { return stage; }
    // counter / (stage × step).
    float get_StageProgress() { return float(counter) / (float(stage) * float(step)); }

    void Read(qorvax::BinaryReader* reader) override;
    void Write(qorvax::BinaryWriter* writer) override;

    QORVAX_CLASS(CounterSection, DataSection, "Game.dll", "Game", "CounterSection")
    {
        c.Field("counter", &CounterSection::counter);
        c.Field("stage", &CounterSection::stage);
        c.Field("step", &CounterSection::step);
        c.Constructor(&CounterSection::ctor);
        c.Property("Value", &CounterSection::get_Value);
        c.Method("SetValue", &CounterSection::SetValue);
        c.Property("Stage", &CounterSection::get_Stage);
        c.Property("StageProgress", &CounterSection::get_StageProgress);
        c.VirtualMethod("Read", &CounterSection::Read);
        c.VirtualMethod("Write", &CounterSection::Write);
    }

private:
    void UpdateStage() { stage = counter / step + 1; }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::CounterSection);
