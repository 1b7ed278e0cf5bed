#pragma once
// The cells of a data-table text row that a record cannot do without. A typed field goes through
// ValueReader.ReadField (a missing column leaves it, bad text zeroes it); a required one fails the
// whole build instead: KeyNotFoundException for a missing column, FormatException for a number
// that is no decimal integer or a name or number that is no member of its enumeration. Each
// message names the record class and the column.
#include <string>
#include <type_traits>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/EnumUtil.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
// The rows a table is built from, in order.
using TextRows = qorvax::List<TextMap*>;

class TableRows : public qorvax::Object
{
public:
    static qorvax::String* Column(const char* name) { return qorvax::StringLiteral(name); }
    // The column name followed by the decimal number, as the numbered columns are named.
    static qorvax::String* NumberedColumn(const char* prefix, int32_t number)
    {
        return qorvax::StringNew(std::string(prefix) + std::to_string(number));
    }

    // A typed field from its column (ValueReader.ReadField).
    template <class T> static void Typed(T& field, TextMap* row, const char* column)
    {
        ValueReader::ReadField(field, Require(row), Column(column));
    }
    // The rows or the row itself; null raises the null-reference error.
    template <class T> static T* Require(T* source)
    {
        if (source == nullptr)
            qorvax::RaiseNullReference("Object reference not set to an instance of an object");
        return source;
    }
    // The cell as it stands (a null cell stays null).
    static qorvax::String* RequiredText(TextMap* row, qorvax::String* column, const char* record);
    static qorvax::String* RequiredText(TextMap* row, const char* column, const char* record)
    {
        return RequiredText(row, Column(column), record);
    }
    // The cell as a decimal 32-bit integer.
    static int32_t RequiredInt32(TextMap* row, qorvax::String* column, const char* record);
    static int32_t RequiredInt32(TextMap* row, const char* column, const char* record)
    {
        return RequiredInt32(row, Column(column), record);
    }
    // The cell as a member of E, by name in any letter case or by number.
    template <class E> static E RequiredMember(TextMap* row, const char* column, const char* record)
    {
        static_assert(std::is_enum_v<E>);
        qorvax::String* text = RequiredText(row, column, record);
        int64_t value = 0;
        const qorvax::Class* members = qorvax::ClassOf<E>();
        if (text == nullptr || !qorvax::EnumTryParse(members, qorvax::StringToUTF8(text), true, value) ||
            !qorvax::EnumIsDefined(members, value))
            RaiseNotAMember(text, column, record, members);
        return static_cast<E>(value);
    }

    QORVAX_CLASS(TableRows, qorvax::Object, "Game.dll", "Game", "TableRows")
    {
        c.Sealed();
    }

private:
    [[noreturn]] static void RaiseNotAMember(qorvax::String* text, const char* column, const char* record,
                                             const qorvax::Class* members);
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::TableRows);
