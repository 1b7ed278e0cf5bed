#pragma once
// Invariant-culture formatting and parsing of numbers.
#include <cstdint>
#include <string>
#include <string_view>

namespace qorvax
{

// Standard formats "", "G", "D[n]", "X[n]", "N[n]", "F[n]", "E[n]", "P[n]" and simple custom
// patterns ("0.00", "#,##0.#"). An unknown format raises FormatException.
std::string FormatInt64(int64_t value, std::string_view format = {});
std::string FormatUInt64(uint64_t value, std::string_view format = {});
// `precision` is the default significant digits of "G" (7 for Single, 15 for Double).
std::string FormatDouble(double value, std::string_view format = {}, int precision = 15);

// Invariant parsing with surrounding white space and a leading sign allowed; false on bad text or
// a value out of [min, max].
bool TryParseInt64(std::string_view text, int64_t min, int64_t max, int64_t& out);
bool TryParseUInt64(std::string_view text, uint64_t max, uint64_t& out);
bool TryParseDouble(std::string_view text, double& out);

// The text without leading and trailing white space, as the parsers accept it.
std::string_view TrimWhiteSpace(std::string_view text);

} // namespace qorvax
