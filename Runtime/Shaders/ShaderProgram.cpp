#include "Runtime/Shaders/ShaderProgram.h"

#include <algorithm>

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace ShaderLang
{
namespace
{
// Two keyword sets can never be requested with all of keywords 0-63 on and none above.
const ShaderKeywordSet kCacheEmptyKey = {{0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0}};

bool IsFailedSet(const ShaderKeywordSet& set, const dynamic_array<ShaderKeywordSet>& failedSets)
{
    return std::find(failedSets.begin(), failedSets.end(), set) != failedSets.end();
}
} // namespace

uint32_t HashKeywordSetForVariantCache(const ShaderKeywordSet& set)
{
    uint64_t k = uint64_t(set.words[0]) | (uint64_t(set.words[1]) << 32);
    k = k + (k << 12) + 0x7ED55D16u;
    uint32_t h = uint32_t(k) ^ uint32_t(k >> 19) ^ 0xC761C23Cu;
    return h + (h << 5) + 0x165667B1u;
}

ProgramVariant::ProgramVariant(int32_t programType, const uint8_t* bytes, size_t size,
                               ShaderStatePropertyList* properties, const std::string& shaderName)
    : gpuProgramType(programType), source(kMemShader), name(shaderName), stateProperties(properties)
{
    output.shaderName = shaderName;
    source.assign(bytes, bytes + size);
}

ProgramVariant::~ProgramVariant()
{
    ReleaseGpuProgram();
}

void ProgramVariant::EnsureGpuProgram()
{
    if (gpuProgram != nullptr) return;
    GfxDevice& device = GetGfxDevice();
    // Devices read the program as text.
    const std::string text(reinterpret_cast<const char*>(source.data()), source.size());
    gpuProgram = device.CreateGpuProgram(gpuProgramType, text.c_str(), output);
    if (gpuProgram == nullptr) return;
    if (gpuProgram->IsSupported()) device.SetGpuProgramName(gpuProgram, name.c_str());
    source.clear_dealloc();
    name.clear();
    name.shrink_to_fit();
}

void ProgramVariant::ReleaseGpuProgram()
{
    if (gpuProgram == nullptr) return;
    // A render worker destroys its sub-programs, and so this one, itself.
    GetGfxDeviceOfThisThread().DestroyGpuProgram(gpuProgram);
    gpuProgram = nullptr;
}

Program::Program(int variantCount, int stage)
    : m_Variants(kMemDynamicArray), m_VariantSets(kMemDynamicArray), m_Stage(stage), m_FailedSets(kMemDynamicArray)
{
    m_Variants.reserve(size_t(std::max(variantCount, 0)));
    m_VariantSets.reserve(size_t(std::max(variantCount, 0)));
    m_Cache.set_empty_key(kCacheEmptyKey);
}

Program::~Program()
{
    if (!m_Variants.empty())
    {
        GfxDevice& device = GetGfxDevice();
        for (ProgramVariant* variant : m_Variants) device.DestroySubProgram(variant);
    }
}

void Program::ResetCache()
{
    m_Cache.clear();
}

void Program::AddVariant(ProgramVariant* variant)
{
    m_Filled = true;
    GfxDevice& device = GetGfxDevice();
    if (variant->gpuProgram != nullptr && !variant->gpuProgram->IsSupported() &&
        device.GetRenderer() != kGfxRendererNull)
    {
        m_FailedSets.push_back(variant->keywords);
        device.DestroySubProgram(variant);
        return;
    }
    m_Variants.push_back(variant);
    m_VariantSets.push_back(variant->keywords);
}

int Program::BestVariantIndex(const ShaderKeywordSet& requested, const dynamic_array<ShaderKeywordSet>& variantSets,
                              const dynamic_array<ShaderKeywordSet>& failedSets)
{
    int best = -1;
    int bestScore = INT32_MIN;
    for (size_t i = 0; i < variantSets.size(); ++i)
    {
        const ShaderKeywordSet& set = variantSets[i];
        // An unrequested keyword costs more than any number of matches can gain.
        const int score = KeywordSetCount(set & requested) - 16 * KeywordSetCount(set & ~requested);
        if (score > bestScore && !IsFailedSet(set, failedSets))
        {
            best = int(i);
            bestScore = score;
        }
    }
    return best;
}

ProgramVariant* Program::FindVariant(const ShaderKeywordSet& requested, ShaderKeywordSet& matched, int& status)
{
    status = kStatusOK;
    matched = requested;
    if (m_ChannelBinding == -1 && m_Variants.empty()) return nullptr;

    const bool cacheable = requested != kCacheEmptyKey;
    if (cacheable)
    {
        VariantCache::const_iterator cached = m_Cache.find(requested);
        if (cached != m_Cache.end())
        {
            if (cached->second != nullptr) matched = cached->second->keywords;
            return cached->second;
        }
    }

    ProgramVariant* variant = nullptr;
    const int index = BestVariantIndex(requested, m_VariantSets, m_FailedSets);
    if (index >= 0)
    {
        variant = m_Variants[size_t(index)];
        matched = variant->keywords;
        variant->EnsureGpuProgram();
        if ((variant->gpuProgram == nullptr || !variant->gpuProgram->IsSupported()) &&
            GetGfxDevice().GetRenderer() != kGfxRendererNull)
        {
            RememberFailedKeywords(requested);
            RememberFailedKeywords(matched);
            status = kStatusFailed;
            m_Filled = true;
        }
    }
    if (status != kStatusFailed && cacheable) m_Cache[requested] = variant;
    return variant;
}

void Program::RememberFailedKeywords(const ShaderKeywordSet& set)
{
    if (!IsFailedSet(set, m_FailedSets)) m_FailedSets.push_back(set);
}

void Program::RemoveFailedVariants(const dynamic_array<ShaderKeywordSet>& failedSets)
{
    ResetCache();
    for (const ShaderKeywordSet& failed : failedSets)
    {
        for (size_t i = 0; i < m_Variants.size();)
        {
            if (m_VariantSets[i] != failed)
            {
                ++i;
                continue;
            }
            GetGfxDevice().DestroySubProgram(m_Variants[i]);
            m_Variants[i] = m_Variants.back();
            m_VariantSets[i] = m_VariantSets.back();
            m_Variants.pop_back();
            m_VariantSets.pop_back();
        }
    }
}

void Program::UpdateShadowFlag()
{
    const uint32_t shadowBits =
        (1u << kKeywordShadowsDepth) | (1u << kKeywordShadowsScreen) | (1u << kKeywordShadowsCube);
    m_ShadowFlag = false;
    for (const ShaderKeywordSet& set : m_VariantSets)
        if ((set.words[0] & shadowBits) != 0) m_ShadowFlag = true;
}
} // namespace ShaderLang
