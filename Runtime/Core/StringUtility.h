#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Core/EngineString.h"

// Small string functions. Characters are bytes; a C string is a NUL-terminated byte string.

bool StartsWith(const char* text, const char* prefix);
bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength);

// Byte-wise as unsigned bytes: the difference of the first differing bytes, 0 when equal.
int CompareCaseSensitive(const char* a, const char* b);
// As above with only 'A'-'Z' folded to 'a'-'z'.
int CompareCaseInsensitive(const char* a, const char* b);

// Decimal conversion with leading white space and sign; out-of-range values clamp to the int range.
int StringToInt(const char* text);
// Sign, digits, optional '.' and digits; no exponent. consumed (when given) receives the bytes read.
float ParseSimpleFloat(const char* text, int* consumed = nullptr);

std::string FormatIntDecimal(int value);

// printf formatting through a 10240-byte buffer: longer output is cut to its first 10239 bytes.
enum { kFormatStringBufferSize = 10240 };
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatString(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
TempString FormatTempString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Two lower-case digits per byte, high nibble first; no terminator is written.
void BytesToHexChars(const void* bytes, size_t count, char* out);
std::string BytesToHexString(const void* bytes, size_t count);
// Reads byteCount pairs of hexadecimal digits (either case). False when the text ends early or
// holds something else; the bytes read until then are written.
bool HexStringToBytes(const char* text, size_t byteCount, void* out);

std::string ConcatCStrings(const char* a, const char* b);
std::string ConcatStringCString(const std::string& text, const char* tail);
// first + separator + last, the separator only when both sides hold text.
TempString JoinWithSeparator(std::string_view first, std::string_view separator, std::string_view last);

// The part of text from the first to the last byte not in set.
std::string TrimCharacters(std::string_view text, std::string_view set);

// The pieces between separators, in order; empty pieces are dropped.
std::vector<std::string> SplitString(const char* bytes, size_t length, char separator);
// As SplitString, but after limit - 1 pieces the rest of the text (separators included) is the
// last piece. A limit of 0 or less means no limit. Pieces are appended to out.
void SplitStringLimited(std::string_view text, char separator, int limit, std::vector<std::string>& out);

// Packs an engine version such as "2.6.1f3" so that numeric order follows version order.
uint32_t PackVersionNumber(const char* version);
