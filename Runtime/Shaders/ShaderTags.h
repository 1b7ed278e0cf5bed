#pragma once

// The process-wide registry that tag names and tag values are expressed in: names compare
// ignoring ASCII letter case and get ids in order of registration, the built-in ones first.
void InitShaderTags();
void CleanupShaderTags();

namespace ShaderLang
{
enum BuiltinTag
{
    kTagLightMode = 0,
    kTagShadowCaster = 1,
    kTagShadowCollector = 2,
    kTagVertex = 3,
    kTagVertexLM = 4,
    kTagVertexLMRGBM = 5,
    kTagTrue = 6,
    kTagQueue = 7,
    kTagRequireOptions = 8,
    kTagForceNoShadowCasting = 9,
    kTagIgnoreProjector = 10,
    kTagShadowSupport = 11,
};

// Registers the name when new.
int GetTagId(const char* name);
// The name as first registered, or "<unknown tag>".
const char* GetTagName(int id);
} // namespace ShaderLang
