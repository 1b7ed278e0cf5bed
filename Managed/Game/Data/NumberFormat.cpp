#include "Managed/Game/Data/NumberFormat.h"

#include "Kits/Qorvax/Text.h"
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
} // namespace Game
