#include "Managed/Game/Data/TableRows.h"

namespace Game
{
namespace
{
std::string CellText(qorvax::String* text)
{
    if (text == nullptr)
        return "nothing";
    std::string quoted(1, '"');
    quoted += qorvax::StringToUTF8(text);
    quoted += '"';
    return quoted;
}
} // namespace

qorvax::String* TableRows::RequiredText(TextMap* row, qorvax::String* column, const char* record)
{
    Require(row);
    qorvax::String* text = nullptr;
    if (!row->TryGetValue(column, text))
        qorvax::RaiseByName("System.Collections.Generic", "KeyNotFoundException",
                            std::string(record) + ": the row has no column \"" + qorvax::StringToUTF8(column) + "\"");
    return text;
}

int32_t TableRows::RequiredInt32(TextMap* row, qorvax::String* column, const char* record)
{
    qorvax::String* text = RequiredText(row, column, record);
    int32_t value = 0;
    if (text == nullptr || !qorvax::Int32TryParse(text, value))
        qorvax::RaiseFormat(std::string(record) + ": the column \"" + qorvax::StringToUTF8(column) + "\" holds " +
                            CellText(text) + ", not a decimal 32-bit integer");
    return value;
}

void TableRows::RaiseNotAMember(qorvax::String* text, const char* column, const char* record,
                                const qorvax::Class* members)
{
    qorvax::RaiseFormat(std::string(record) + ": the column \"" + column + "\" holds " + CellText(text) +
                        ", not a member of " + members->GetName());
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::TableRows);
