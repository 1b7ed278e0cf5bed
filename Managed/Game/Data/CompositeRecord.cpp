#include "Managed/Game/Data/CompositeRecord.h"

#include "Managed/Game/Data/RecordLookups.h"
#include "Managed/Game/Data/TableReading.h"
#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
namespace
{
using qorvax::String;

void ReadTexts(qorvax::BinaryReader* reader, qorvax::List<String*>* texts, const char* list)
{
    const int32_t count = TableReading::ReadListCount(reader, 1, list);
    for (int32_t i = 0; i < count; ++i)
        texts->Add(reader->ReadString());
}

void WriteTexts(qorvax::BinaryWriter* writer, qorvax::List<String*>* texts)
{
    writer->WriteInt32(texts->get_Count());
    for (String* text : *texts)
        writer->WriteString(text);
}

String* TextAt(qorvax::List<String*>* texts, int32_t index)
{
    return index >= 0 && index < texts->get_Count() ? texts->get_Item(index) : qorvax::StringLiteral("");
}

// The numbered column's text; empty when the column is missing.
String* NumberedText(TextMap* row, const char* prefix, int32_t number)
{
    String* text = qorvax::StringLiteral("");
    ValueReader::ReadField(text, row, TableRows::NumberedColumn(prefix, number));
    return text;
}

bool LongEnough(String* text)
{
    return text != nullptr && text->GetLength() >= 2;
}

int32_t NumberedInt32(TextMap* row, const char* prefix, int32_t number)
{
    int32_t value = 0;
    ValueReader::ReadField(value, row, TableRows::NumberedColumn(prefix, number));
    return value;
}
} // namespace

void CompositeRecord::CreateLists()
{
    firstList = qorvax::New<qorvax::List<String*>>();
    secondList = qorvax::New<qorvax::List<String*>>();
    weightedEntries = qorvax::New<qorvax::List<WeightedEntry*>>();
}

void CompositeRecord::ctor(qorvax::BinaryReader* reader)
{
    CreateLists();
    id = reader->ReadInt32();
    name = reader->ReadString();
    nameTextId = reader->ReadInt32();
    valueA = reader->ReadInt32();
    valueB = reader->ReadInt32();
    ReadTexts(reader, firstList, "CompositeRecord first list");
    ReadTexts(reader, secondList, "CompositeRecord second list");
    factor = reader->ReadSingle();
    valueC = reader->ReadInt32();
    const int32_t entries = TableReading::ReadListCount(reader, 16, "CompositeRecord weighted entries");
    for (int32_t i = 0; i < entries; ++i)
    {
        const int32_t first = reader->ReadInt32();
        const int32_t second = reader->ReadInt32();
        const int32_t third = reader->ReadInt32();
        weightedEntries->Add(qorvax::New<WeightedEntry>(first, second, third, reader->ReadInt32()));
    }
    valueD = reader->ReadInt32();
    valueE = reader->ReadInt32();
    valueF = PriceKind(reader->ReadInt32());
    valueG = reader->ReadInt32();
    valueH = reader->ReadInt32();
    flag = reader->ReadBoolean();
    secondFactor = reader->ReadSingle();
    textValue = reader->ReadString();
    valueI = reader->ReadInt32();
    valueJ = reader->ReadInt32();
}

void CompositeRecord::ctor(TextMap* row)
{
    using namespace Literals;
    CreateLists();
    TableRows::Typed(id, row, kColumnId);
    TableRows::Typed(name, row, kColumnName);
    TableRows::Typed(nameTextId, row, kColumnNameTextId);
    TableRows::Typed(valueA, row, kColumnValueA);
    TableRows::Typed(valueB, row, kColumnValueB);
    for (int32_t n = 1; n <= 10; ++n)
    {
        String* first = NumberedText(row, kColumnFirstListPrefix, n);
        if (!LongEnough(first))
            continue;
        firstList->Add(first);
        String* second = NumberedText(row, kColumnSecondListPrefix, n);
        if (LongEnough(second))
            secondList->Add(second);
    }
    TableRows::Typed(factor, row, kColumnFactor);
    TableRows::Typed(valueC, row, kColumnValueC);
    for (int32_t n = 1; n <= 2; ++n)
    {
        const int32_t first = NumberedInt32(row, kColumnWeightedFirstPrefix, n);
        if (first == 0)
            continue;
        weightedEntries->Add(qorvax::New<WeightedEntry>(first, NumberedInt32(row, kColumnWeightedSecondPrefix, n),
                                                        NumberedInt32(row, kColumnWeightedThirdPrefix, n),
                                                        NumberedInt32(row, kColumnWeightPrefix, n)));
    }
    TableRows::Typed(valueD, row, kColumnValueD);
    TableRows::Typed(valueE, row, kColumnValueE);
    TableRows::Typed(valueF, row, kColumnValueF);
    TableRows::Typed(valueG, row, kColumnValueG);
    TableRows::Typed(valueH, row, kColumnValueH);
    TableRows::Typed(flag, row, kColumnFlag);
    TableRows::Typed(secondFactor, row, kColumnSecondFactor);
    TableRows::Typed(textValue, row, kColumnTextValue);
    TableRows::Typed(valueI, row, kColumnValueI);
    TableRows::Typed(valueJ, row, kColumnValueJ);
}

void CompositeRecord::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(id);
    writer->WriteString(name);
    writer->WriteInt32(nameTextId);
    writer->WriteInt32(valueA);
    writer->WriteInt32(valueB);
    WriteTexts(writer, firstList);
    WriteTexts(writer, secondList);
    writer->WriteSingle(factor);
    writer->WriteInt32(valueC);
    writer->WriteInt32(weightedEntries->get_Count());
    for (WeightedEntry* entry : *weightedEntries)
    {
        writer->WriteInt32(entry->firstValue);
        writer->WriteInt32(entry->secondValue);
        writer->WriteInt32(entry->thirdValue);
        writer->WriteInt32(entry->weight);
    }
    writer->WriteInt32(valueD);
    writer->WriteInt32(valueE);
    writer->WriteInt32(int32_t(valueF));
    writer->WriteInt32(valueG);
    writer->WriteInt32(valueH);
    writer->WriteBoolean(flag);
    writer->WriteSingle(secondFactor);
    writer->WriteString(textValue);
    writer->WriteInt32(valueI);
    writer->WriteInt32(valueJ);
}

String* CompositeRecord::GetFirstListText(int32_t index)
{
    return TextAt(firstList, index);
}

String* CompositeRecord::GetSecondListText(int32_t index)
{
    return TextAt(secondList, index);
}

WeightedEntry* CompositeRecord::PickWeightedEntry()
{
    if (weightedEntries->get_Count() == 0)
        return nullptr;
    return EntryForDraw(TovraEngine::Random::RangeInt(0, 101));
}

WeightedEntry* CompositeRecord::EntryForDraw(int32_t draw)
{
    int64_t total = 0;
    for (WeightedEntry* entry : *weightedEntries)
    {
        total += entry->weight;
        if (total > draw)
            return entry;
    }
    return nullptr;
}

String* CompositeRecord::get_LocalizedName()
{
    return RecordLookups::Text(nameTextId);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::WeightedEntry);
QORVAX_DESCRIBE_CLASS(Game::CompositeRecord);
