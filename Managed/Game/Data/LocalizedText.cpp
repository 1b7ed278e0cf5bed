#include "Managed/Game/Data/LocalizedText.h"

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/LanguageUtil.h"
#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
void LocalizedText::ctor(qorvax::BinaryReader* reader)
{
    id = reader->ReadInt32();
    text1 = reader->ReadString();
    text2 = reader->ReadString();
    text3 = reader->ReadString();
    text4 = reader->ReadString();
}

void LocalizedText::ctor(TextMap* row)
{
    using namespace Literals;
    id = TableRows::RequiredInt32(row, kColumnId, kRecordName);
    text1 = TableRows::RequiredText(row, kColumnText1, kRecordName);
    text2 = TableRows::RequiredText(row, kColumnText2, kRecordName);
    text3 = TableRows::RequiredText(row, kColumnText3, kRecordName);
    text4 = TableRows::RequiredText(row, kColumnText4, kRecordName);
}

void LocalizedText::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(id);
    writer->WriteString(text1);
    writer->WriteString(text2);
    writer->WriteString(text3);
    writer->WriteString(text4);
}

qorvax::String* LocalizedText::GetForSystemLanguage()
{
    if (DataTableRegistry::get_Instance()->get_TextTable() == nullptr)
        return text1;
    switch (LanguageUtil::GetSystemLanguage())
    {
    case LanguageUtil::kChinese:
        return text4;
    case LanguageUtil::kJapanese:
        return text2;
    case LanguageUtil::kKorean:
        return text1;
    default:
        return text3;
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::LocalizedText);
