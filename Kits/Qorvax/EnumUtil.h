#pragma once
// Enum values as text: names, [Flags] comma lists and numbers.
#include "Kits/Qorvax/Metadata.h"

#include <string>
#include <string_view>

namespace qorvax
{

// The value of enum data of the class's underlying type.
int64_t EnumValueAt(const Class* enumClass, const void* data);
// The member name, a comma list for [Flags] enums, else the number.
std::string EnumToString(const Class* enumClass, int64_t value);
// Parses a name, a comma list of names (or-ed), or a number; names match case-insensitively when
// asked. Bad text raises ArgumentException; a null class raises ArgumentNullException.
int64_t EnumParse(const Class* enumClass, std::string_view text, bool ignoreCase);
bool EnumTryParse(const Class* enumClass, std::string_view text, bool ignoreCase, int64_t& out);
// Enum.IsDefined for a number: true when a member holds exactly that value.
bool EnumIsDefined(const Class* enumClass, int64_t value);

} // namespace qorvax
