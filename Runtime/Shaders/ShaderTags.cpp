#include "Runtime/Shaders/ShaderTags.h"

#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/InitCleanup.h"

namespace
{
struct FoldedLess
{
    static unsigned char Fold(char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a')
                                    : static_cast<unsigned char>(c);
    }
    bool operator()(const std::string& a, const std::string& b) const
    {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i)
            if (Fold(a[i]) != Fold(b[i])) return Fold(a[i]) < Fold(b[i]);
        return a.size() < b.size();
    }
};

struct TagRegistry
{
    std::map<std::string, int, FoldedLess> ids;
    std::vector<std::string> names;
};
TagRegistry* gTags = nullptr;

const char* const kBuiltinTags[] = {
    "LIGHTMODE",       "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex",         "VertexLM",
    "VertexLMRGBM",    "true",         "QUEUE",           "REQUIREOPTIONS", "FORCENOSHADOWCASTING",
    "IGNOREPROJECTOR", "SHADOWSUPPORT"};
} // namespace

void InitShaderTags()
{
    if (gTags != nullptr) return;
    gTags = new TagRegistry();
    for (const char* name : kBuiltinTags)
        ShaderLang::GetTagId(name);
}

void CleanupShaderTags()
{
    delete gTags;
    gTags = nullptr;
}

int ShaderLang::GetTagId(const char* name)
{
    if (gTags == nullptr) InitShaderTags();
    const auto found = gTags->ids.find(name);
    if (found != gTags->ids.end()) return found->second;
    const int id = int(gTags->names.size());
    gTags->names.push_back(name);
    gTags->ids.emplace(name, id);
    return id;
}

const char* ShaderLang::GetTagName(int id)
{
    if (gTags == nullptr || id < 0 || size_t(id) >= gTags->names.size()) return "<unknown tag>";
    return gTags->names[size_t(id)].c_str();
}

namespace
{
// The tag registry lives from engine start-up to shut-down, beside every shader that reads it.
InitCleanupRegistrar gShaderTagsRegistrar([](void*) { InitShaderTags(); },
                                          [](void*) { CleanupShaderTags(); });
} // namespace
