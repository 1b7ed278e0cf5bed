#pragma once
#include <cstddef>
#include <string>

// Token kinds come from the grammar (kTokEnd 0, single characters as themselves, keywords and
// value tokens from 258), so scanner and parser share one list.
#include "ShaderLangGrammar.h"

class BaseAllocator;

// Value of the last token: keyword numbers in intValue, numbers in floatValue, names, strings
// and bracketed names in text: a NUL-terminated copy from the scan's string allocator, which
// the receiver frees with ShaderLangFreeText once used.
struct ShaderLangTokenValue
{
    int intValue = 0;
    float floatValue = 0.0f;
    char* text = nullptr;
};

// One scan at a time (the scanner state is process-wide). Directives and scan failures are
// added to errors, each failure as "Parse error: %s"; a failure ends the token stream.
void ShaderLangStartScan(const char* text, size_t length, ShaderErrors* errors, BaseAllocator* strings);
int ShaderLangNextToken(ShaderLangTokenValue* value);
void ShaderLangEndScan();
int ShaderLangLineNumber();
bool ShaderLangScanFailed();
// The scanner itself broke (out of memory, buffer overflow, internal error): the parse fails.
bool ShaderLangScanBroke();
void ShaderLangFreeText(char* text);

// Adds "Parse error: %s" with the message, at the current line, as an error, and ends the
// token stream.
void ReportParseError(const std::string& message);
