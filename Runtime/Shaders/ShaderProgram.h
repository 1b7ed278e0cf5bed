#pragma once
#include <cstdint>
#include <sparsehash/dense_hash_map>
#include <string>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/Objects/InstanceIDHashMap.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

namespace ShaderLang
{
// One compiled variant of a program slot: its keywords and compiled bytes until the device has
// made its GPU program, then the program and its parameters. The device destroys it.
class ProgramVariant : public SubProgram
{
public:
    ProgramVariant(int32_t gpuProgramType, const uint8_t* source, size_t sourceSize,
                   ShaderStatePropertyList* stateProperties, const std::string& name);
    ~ProgramVariant() override;

    // Creates the GPU program on first use; the source and name are dropped once it exists.
    void EnsureGpuProgram();
    void ReleaseGpuProgram();

    // The parameters and channel assignments, filled by the variant build and by program creation.
    GpuProgramCreationOutput output;
    GpuProgram* gpuProgram = nullptr;
    ShaderKeywordSet keywords;
    int32_t gpuProgramType;
    dynamic_array<uint8_t> source;
    std::string name;
    ShaderStatePropertyList* stateProperties;
};

// The hash of a keyword set in a program's variant cache (its first 64 bits only).
uint32_t HashKeywordSetForVariantCache(const ShaderKeywordSet& set);

struct VariantCacheHash
{
    size_t operator()(const ShaderKeywordSet& set) const { return HashKeywordSetForVariantCache(set); }
};

// All compiled variants of one program slot of a pass. Picks the variant that best fits the
// enabled keywords, creates its GPU program lazily, caches the choice per requested set and never
// picks a set again once its variant failed. Main thread; shared with a threaded device by count.
class Program : public ThreadSharedObject
{
public:
    enum Status
    {
        kStatusOK = 0,
        // The chosen variant could not be created: discard the selection and select again.
        kStatusFailed = 2
    };

    Program(int variantCount, int stage);
    ~Program() override;

    void AddVariant(ProgramVariant* variant);
    ProgramVariant* FindVariant(const ShaderKeywordSet& requested, ShaderKeywordSet& matched, int& status);
    // The best-scoring variant set not on the failed list (earlier wins ties), or -1.
    static int BestVariantIndex(const ShaderKeywordSet& requested, const dynamic_array<ShaderKeywordSet>& variantSets,
                                const dynamic_array<ShaderKeywordSet>& failedSets);
    void RememberFailedKeywords(const ShaderKeywordSet& set);
    void RemoveFailedVariants(const dynamic_array<ShaderKeywordSet>& failedSets);
    bool HasVariants() const { return m_Filled && !m_Variants.empty(); }
    void UpdateShadowFlag();

    int GetVariantCount() const { return int(m_Variants.size()); }
    ProgramVariant* GetVariant(int index) const { return m_Variants[size_t(index)]; }
    const dynamic_array<ShaderKeywordSet>& GetFailedKeywordSets() const { return m_FailedSets; }
    size_t GetCacheSize() const { return m_Cache.size(); }
    int GetStage() const { return m_Stage; }
    bool IsShadowReceiver() const { return m_ShadowFlag; }
    void SetChannelBinding(int binding) { m_ChannelBinding = binding; }
    int GetChannelBinding() const { return m_ChannelBinding; }

private:
    typedef google::dense_hash_map<ShaderKeywordSet, ProgramVariant*, VariantCacheHash, std::equal_to<ShaderKeywordSet>,
                                   DenseHashMapAllocator<std::pair<const ShaderKeywordSet, ProgramVariant*>, kMemSTL>>
        VariantCache;

    void ResetCache();

    dynamic_array<ProgramVariant*> m_Variants;
    dynamic_array<ShaderKeywordSet> m_VariantSets;
    VariantCache m_Cache;
    int m_ChannelBinding = -1;
    int m_Stage;
    dynamic_array<ShaderKeywordSet> m_FailedSets;
    bool m_Filled = false;
    bool m_ShadowFlag = false;
};
} // namespace ShaderLang
