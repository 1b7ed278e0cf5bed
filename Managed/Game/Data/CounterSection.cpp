#include "Managed/Game/Data/CounterSection.h"

namespace Game
{
void CounterSection::Read(qorvax::BinaryReader* reader)
{
    DataSection::Read(reader);
    counter = reader->ReadInt32();
    UpdateStage();
}

void CounterSection::Write(qorvax::BinaryWriter* writer)
{
    DataSection::Write(writer);
    writer->WriteInt32(counter);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::CounterSection);
