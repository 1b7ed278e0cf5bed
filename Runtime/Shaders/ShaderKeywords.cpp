#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
const char* const kBuiltinKeywords[kBuiltinShaderKeywordCount] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_OFF", "SHADOWS_DEPTH",
    "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
    "SHADOWS_SINGLE_CASCADE", "LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED",
    "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON", "FOG_LINEAR", "FOG_EXP", "FOG_EXP2",
    "_EMISSION", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON", "ENABLE_LOD_FADE",
    "TOVRA_HDR_ON", "LOD_FADE_PERCENTAGE", "LOD_FADE_CROSSFADE", "ETC1_EXTERNAL_ALPHA"};

struct NameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
// Keys are copies the registry owns.
typedef std::map<const char*, int, NameLess> KeywordMap;
KeywordMap* gKeywords = nullptr;

int RegisterNew(const char* name)
{
    const size_t length = std::strlen(name) + 1;
    char* copy = static_cast<char*>(MallocWithLabel(length, 1, kMemShader, 0, __FILE__, __LINE__));
    std::memcpy(copy, name, length);
    const int index = int(gKeywords->size());
    gKeywords->emplace(copy, index);
    return index;
}
} // namespace

void InitShaderKeywords()
{
    if (gKeywords != nullptr) return;
    gKeywords = new KeywordMap();
    for (const char* name : kBuiltinKeywords) RegisterNew(name);
}

void CleanupShaderKeywords()
{
    if (gKeywords == nullptr) return;
    for (auto& entry : *gKeywords) FreeWithLabel(const_cast<char*>(entry.first), kMemShader);
    delete gKeywords;
    gKeywords = nullptr;
}

int GetShaderKeywordIndex(const char* name)
{
    if (gKeywords == nullptr) InitShaderKeywords();
    KeywordMap::const_iterator found = gKeywords->find(name);
    if (found != gKeywords->end()) return found->second;
    if (gKeywords->size() < size_t(ShaderKeywordSet::kMaxKeywords)) return RegisterNew(name);

    std::string message = FormatString(
        "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\nYou will have to delete "
        "some shaders or make them use less keywords.\nKeywords used in project now:",
        int(ShaderKeywordSet::kMaxKeywords), name);
    for (const auto& entry : *gKeywords)
    {
        message += ' ';
        message += entry.first;
    }
    WriteLogMessageOnce(message, kLogModeError, 0);
    return ShaderKeywordSet::kMaxKeywords - 1;
}

const char* GetShaderKeywordName(int index)
{
    if (gKeywords == nullptr) InitShaderKeywords();
    for (const auto& entry : *gKeywords)
        if (entry.second == index) return entry.first;
    return "";
}

int GetRegisteredShaderKeywordCount()
{
    return gKeywords != nullptr ? int(gKeywords->size()) : 0;
}

void KeywordSetFromString(const char* text, ShaderKeywordSet& set)
{
    set.Reset();
    const size_t length = std::strlen(text);
    // Keyword strings of materials are short: no allocation for them.
    char stackBuffer[2000];
    std::string heapBuffer;
    char* scratch = stackBuffer;
    if (length >= 1984)
    {
        heapBuffer.resize(length + 16);
        scratch = heapBuffer.data();
    }
    size_t start = 0;
    while (start <= length)
    {
        const char* space = static_cast<const char*>(std::memchr(text + start, ' ', length - start));
        const size_t stop = space != nullptr ? size_t(space - text) : length;
        if (stop > start)
        {
            std::memcpy(scratch, text + start, stop - start);
            scratch[stop - start] = '\0';
            set.Enable(GetShaderKeywordIndex(scratch));
        }
        start = stop + 1;
    }
}

std::vector<std::string> KeywordSetToNames(const ShaderKeywordSet& set)
{
    std::vector<std::string> names;
    names.reserve(size_t(KeywordSetCount(set)));
    for (int i = 0; i < ShaderKeywordSet::kMaxKeywords; ++i)
        if (set.IsEnabled(i)) names.emplace_back(GetShaderKeywordName(i));
    std::sort(names.begin(), names.end());
    return names;
}

std::string KeywordSetToString(const ShaderKeywordSet& set)
{
    const std::vector<std::string> names = KeywordSetToNames(set);
    size_t total = names.empty() ? 0 : names.size() - 1;
    for (const std::string& name : names) total += name.size();
    std::string text;
    text.reserve(total);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i != 0) text += ' ';
        text += names[i];
    }
    return text;
}

namespace
{
// The keyword registry lives from engine start-up to shut-down, beside every shader that reads it.
InitCleanupRegistrar gShaderKeywordsRegistrar([](void*) { InitShaderKeywords(); },
                                              [](void*) { CleanupShaderKeywords(); });
}
