#include "Managed/Game/Data/NumberFormat.h"

#include <string>

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/Data/LanguageUtil.h"
#include "Managed/Game/Data/TextTable.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
qorvax::String* NumberFormat::FormatInt(int32_t value)
{
    return qorvax::StringFormat(Literals::kFormatNumber, {qorvax::BoxValue(value)});
}

qorvax::String* NumberFormat::FormatLong(int64_t value)
{
    return qorvax::StringFormat(Literals::kFormatNumber, {qorvax::BoxValue(value)});
}

qorvax::String* NumberFormat::FillUnit(TextTable* texts, int32_t unitTextId, qorvax::String* value)
{
    return qorvax::StringReplace(texts->GetText(unitTextId), qorvax::StringLiteral(Literals::kTextValuePlaceholder),
                                 value);
}

qorvax::String* NumberFormat::FormatLocalizedAmount(int64_t amount, bool full)
{
    TextTable* texts = DataTableRegistry::get_Instance()->get_TextTable();
    if (texts == nullptr)
        qorvax::RaiseInvalidOperation("NumberFormat: the amount's unit words are in the text table, and the table "
                                      "registry holds none");
    if (LanguageUtil::GetSystemLanguage() != LanguageUtil::kKorean)
        return FormatLong(amount);

    constexpr int64_t kGroup = 10000;
    constexpr int64_t k10e4 = kGroup, k10e8 = k10e4 * kGroup, k10e12 = k10e8 * kGroup, k10e16 = k10e12 * kGroup;
    qorvax::String* text = qorvax::StringLiteral("");
    if (amount >= k10e16)
        text = qorvax::StringConcat(text, FillUnit(texts, 4, qorvax::StringNew(std::to_string(amount / k10e16))));
    if (amount >= k10e12)
        if (const int64_t group = (amount / k10e12) % kGroup; group > 0)
            text = qorvax::StringConcat(text, FillUnit(texts, 3, FormatLong(group)));
    if (amount >= k10e8 && (amount < k10e16 || full))
        if (const int64_t group = (amount / k10e8) % kGroup; group > 0)
            text = qorvax::StringConcat(text, FillUnit(texts, 2, FormatLong(group)));
    if (amount >= k10e4 && (amount < k10e12 || full))
        if (const int64_t group = (amount / k10e4) % kGroup; group > 0)
            text = qorvax::StringConcat(text, FillUnit(texts, 1, FormatLong(group)));
    if (amount < k10e8 || full)
        if (const int64_t group = amount % kGroup; group > 0 || amount == 0)
            text = qorvax::StringConcat(text, FormatLong(group));
    return text;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::NumberFormat);
