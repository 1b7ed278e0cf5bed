#pragma once
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderKeywordSet.h"

// The process-wide keyword registry: every keyword name gets a dense index (0-127) in order of
// first registration; the 32 built-in names always hold 0-31. Main thread only.
enum BuiltinShaderKeyword
{
    kKeywordSpot = 0,
    kKeywordShadowsDepth = 6,
    kKeywordShadowsScreen = 7,
    kKeywordShadowsCube = 8,
    kKeywordShadowsNative = 11,
    kKeywordFogExp2 = 22,
    kBuiltinShaderKeywordCount = 32
};

void InitShaderKeywords();
void CleanupShaderKeywords();

// The name's index, registering it when new. With all 128 indices taken the name is not
// registered, the overflow is reported once per distinct text and 127 is answered.
int GetShaderKeywordIndex(const char* name);
// "" when no name has the index. Creates the registry when there is none.
const char* GetShaderKeywordName(int index);
int GetRegisteredShaderKeywordCount();

// Space-separated names; only the space separates and empty tokens are skipped.
void KeywordSetFromString(const char* text, ShaderKeywordSet& set);
// The names of the set's keywords, sorted by byte-wise name order.
std::vector<std::string> KeywordSetToNames(const ShaderKeywordSet& set);
std::string KeywordSetToString(const ShaderKeywordSet& set);
