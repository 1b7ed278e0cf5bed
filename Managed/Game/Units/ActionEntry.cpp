#include "Managed/Game/Units/ActionEntry.h"

#include "Managed/Game/Data/TableReading.h"

namespace Game
{
void ActionEntry::ctor(int32_t entryKind)
{
    kind = entryKind;
    time = 0.0f;
    name = qorvax::StringLiteral("");
    speed = 1.0f;
    mode = 1;
    param = 1;
    fired = false;
}

void ActionEntry::ctor(int32_t entryKind, qorvax::BinaryReader* reader)
{
    ctor(entryKind);
    time = reader->ReadSingle();
    name = reader->ReadString();
    speed = reader->ReadSingle();
    mode = reader->ReadInt32();
    param = reader->ReadInt32();
}

void ActionEntry::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(kind);
    writer->WriteSingle(time);
    writer->WriteString(name);
    writer->WriteSingle(speed);
    writer->WriteInt32(mode);
    writer->WriteInt32(param);
}

ActionEntry* ActionEntry::ReadOfKind(int32_t entryKind, qorvax::BinaryReader* reader)
{
    if (entryKind == kKindGroup)
        return qorvax::New<ActionEntryGroup>(entryKind, reader);
    return qorvax::New<ActionEntry>(entryKind, reader);
}

void ActionEntryGroup::ctor(int32_t entryKind)
{
    ActionEntry::ctor(entryKind);
    scale = 1.0f;
    children = qorvax::New<qorvax::List<ActionEntry*>>();
}

void ActionEntryGroup::ctor(int32_t entryKind, qorvax::BinaryReader* reader)
{
    ActionEntry::ctor(entryKind, reader);
    children = qorvax::New<qorvax::List<ActionEntry*>>();
    scale = reader->ReadSingle();
    const int32_t count = TableReading::ReadListCount(reader, kLeastEntryBytes, "ActionEntryGroup children");
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t childKind = reader->ReadInt32();
        children->Add(qorvax::New<ActionEntry>(childKind, reader));
    }
}

void ActionEntryGroup::Write(qorvax::BinaryWriter* writer)
{
    ActionEntry::Write(writer);
    writer->WriteSingle(scale);
    writer->WriteInt32(children->get_Count());
    // Children read back as plain entries, so a child is written in its plain form.
    for (ActionEntry* child : *children)
        child->ActionEntry::Write(writer);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ActionEntry);
QORVAX_DESCRIBE_CLASS(Game::ActionEntryGroup);
