#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace
{
using ShaderLang::Program;
using ShaderLang::ProgramVariant;

ShaderKeywordSet Set(std::initializer_list<int> indices)
{
    ShaderKeywordSet set;
    for (int index : indices) set.Enable(index);
    return set;
}

dynamic_array<ShaderKeywordSet> Sets(std::initializer_list<ShaderKeywordSet> sets)
{
    dynamic_array<ShaderKeywordSet> list;
    for (const ShaderKeywordSet& set : sets) list.push_back(set);
    return list;
}

const int kFog = kKeywordFogExp2;
const int kScreen = kKeywordShadowsScreen;
const int kSpot = kKeywordSpot;

TEST(ShaderProgramScoring, BestVariantTable)
{
    struct Case
    {
        const char* what;
        std::vector<ShaderKeywordSet> variants;
        std::vector<ShaderKeywordSet> failed;
        ShaderKeywordSet requested;
        int best;
    };
    const std::vector<Case> cases = {
        {"match wins 1 against 0", {Set({}), Set({kFog})}, {}, Set({kFog}), 1},
        {"extra keyword costs 16", {Set({}), Set({kFog})}, {}, Set({}), 0},
        {"1 against -15", {Set({kScreen}), Set({kScreen, kFog})}, {}, Set({kScreen, kSpot}), 0},
        {"equal sets: first", {Set({kFog}), Set({kFog})}, {}, Set({kFog}), 0},
        {"equal scores: first", {Set({kFog}), Set({kSpot})}, {}, Set({kFog, kSpot}), 0},
        {"failed set skipped", {Set({kFog}), Set({})}, {Set({kFog})}, Set({kFog}), 1},
        {"all failed", {Set({kFog})}, {Set({kFog})}, Set({kFog}), -1},
        {"only bad fits still chosen", {Set({kFog, kSpot})}, {}, Set({}), 0},
        {"no variants", {}, {}, Set({kFog}), -1},
        {"high words count", {Set({}), Set({100})}, {}, Set({100}), 1},
    };
    for (const Case& c : cases)
    {
        dynamic_array<ShaderKeywordSet> variants, failed;
        for (const ShaderKeywordSet& set : c.variants) variants.push_back(set);
        for (const ShaderKeywordSet& set : c.failed) failed.push_back(set);
        EXPECT_EQ(Program::BestVariantIndex(c.requested, variants, failed), c.best) << c.what;
    }
}

TEST(ShaderProgramScoring, CacheHashWorkedByHand)
{
    // k = w0 | w1 << 32; k += (k << 12) + 0x7ED55D16; h = lo(k) ^ lo(k >> 19) ^ 0xC761C23C;
    // hash = h + (h << 5) + 0x165667B1.
    // (1, 0): k = 0x7ED56D17, k >> 19 = 0xFDA, h = 0xB9B4A0F1, h << 5 = 0x3694 1E20 (low word),
    //         0xB9B4A0F1 + 0x36941E20 + 0x165667B1 = 0x069F26C2.
    EXPECT_EQ(ShaderLang::HashKeywordSetForVariantCache(Set({0})), 0x069F26C2u);
    // (0, 0): k = 0x7ED55D16, h = 0xB9B490F0.
    EXPECT_EQ(ShaderLang::HashKeywordSetForVariantCache(Set({})), 0x069D16A1u);
    // (0, 1): k = 0x10017ED55D16, k >> 19 = 0x2002FDA, h = 0xBBB4B0F0.
    EXPECT_EQ(ShaderLang::HashKeywordSetForVariantCache(Set({32})), 0x48A136A1u);
    // (0x400000, 0): k = 0x47F155D16 carries past 32 bits, k >> 19 = 0x8FE2, h = 0xB87410C8.
    EXPECT_EQ(ShaderLang::HashKeywordSetForVariantCache(Set({22})), 0xDD4C9179u);
    // Words 2 and 3 are left to key comparison.
    EXPECT_EQ(ShaderLang::HashKeywordSetForVariantCache(Set({64, 127})),
              ShaderLang::HashKeywordSetForVariantCache(Set({})));
}

class ShaderProgramVariants : public ::testing::Test
{
protected:
    ShaderProgramVariants() : device(kGfxRendererOpenGLES3x) { SetGfxDevice(&device); }
    ~ShaderProgramVariants() override { SetGfxDevice(nullptr); }

    ProgramVariant* Variant(const std::string& source, const ShaderKeywordSet& keywords)
    {
        ProgramVariant* variant = new ProgramVariant(0, reinterpret_cast<const uint8_t*>(source.data()),
                                                     source.size(), nullptr, "Test/Shader");
        variant->keywords = keywords;
        return variant;
    }

    RecordingGfxDevice device;
};

TEST_F(ShaderProgramVariants, VariantsAreCreatedLazilyAndLookupsCached)
{
    Program* program = new Program(2, 0);
    program->AddVariant(Variant("plain", Set({})));
    program->AddVariant(Variant("fog", Set({kFog})));
    EXPECT_EQ(device.CountCalls("CreateGpuProgram 0 plain"), 0u);

    ShaderKeywordSet matched;
    int status = -1;
    ProgramVariant* fog = program->FindVariant(Set({kFog, kSpot}), matched, status);
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(status, Program::kStatusOK);
    EXPECT_TRUE(matched == Set({kFog}));
    EXPECT_NE(fog->gpuProgram, nullptr);
    EXPECT_TRUE(fog->source.empty()); // bytes and name dropped once the program exists
    EXPECT_TRUE(fog->name.empty());
    EXPECT_EQ(device.CountCalls("SetGpuProgramName Test/Shader"), 1u);

    EXPECT_EQ(program->FindVariant(Set({kFog, kSpot}), matched, status), fog);
    EXPECT_EQ(device.CountCalls("CreateGpuProgram 0 fog"), 1u);
    EXPECT_EQ(program->GetCacheSize(), 1u);
    EXPECT_EQ(device.CountCalls("CreateGpuProgram 0 plain"), 0u);

    program->Release();
    EXPECT_EQ(device.CountCalls("DestroySubProgram"), 2u);
    EXPECT_EQ(device.CountCalls("DestroyGpuProgram"), 1u);
}

TEST_F(ShaderProgramVariants, AFailedVariantGivesStatus2OnceThenACachedNull)
{
    device.SetFailingProgramText("BROKEN");
    Program* program = new Program(1, 0);
    program->AddVariant(Variant("BROKEN", Set({})));

    ShaderKeywordSet matched;
    int status = -1;
    EXPECT_NE(program->FindVariant(Set({kFog}), matched, status), nullptr);
    EXPECT_EQ(status, Program::kStatusFailed);
    EXPECT_EQ(program->GetFailedKeywordSets().size(), 2u); // requested and matched
    EXPECT_EQ(program->GetCacheSize(), 0u);

    for (int draw = 0; draw < 3; ++draw)
    {
        EXPECT_EQ(program->FindVariant(Set({kFog}), matched, status), nullptr);
        EXPECT_EQ(status, Program::kStatusOK);
    }
    EXPECT_EQ(program->GetCacheSize(), 1u);
    EXPECT_EQ(device.CountCalls("CreateGpuProgram 0 BROKEN"), 1u); // no retry per draw
    program->Release();
}

TEST_F(ShaderProgramVariants, TheNullDeviceNeverCountsAFailure)
{
    RecordingGfxDevice nullDevice(kGfxRendererNull);
    nullDevice.SetFailingProgramText("BROKEN");
    SetGfxDevice(&nullDevice);
    Program* program = new Program(1, 0);
    ProgramVariant* broken = Variant("BROKEN", Set({}));
    broken->EnsureGpuProgram();
    program->AddVariant(broken);
    ShaderKeywordSet matched;
    int status = -1;
    EXPECT_EQ(program->FindVariant(Set({}), matched, status), broken);
    EXPECT_EQ(status, Program::kStatusOK);
    EXPECT_TRUE(program->GetFailedKeywordSets().empty());
    program->Release();
    SetGfxDevice(&device);
}

TEST_F(ShaderProgramVariants, AddingAnUnsupportedVariantListsItsSetAsFailed)
{
    device.SetFailingProgramText("BROKEN");
    Program* program = new Program(2, 0);
    ProgramVariant* broken = Variant("BROKEN", Set({kFog}));
    broken->EnsureGpuProgram();
    program->AddVariant(broken);
    EXPECT_EQ(program->GetVariantCount(), 0);
    EXPECT_FALSE(program->HasVariants());
    EXPECT_EQ(program->GetFailedKeywordSets().size(), 1u);
    EXPECT_EQ(device.CountCalls("DestroySubProgram"), 1u);
    program->Release();
}

TEST_F(ShaderProgramVariants, RemovingFailedVariantsRescoresEveryRequest)
{
    Program* program = new Program(3, 0);
    program->AddVariant(Variant("plain", Set({})));
    program->AddVariant(Variant("fog", Set({kFog})));
    program->AddVariant(Variant("spot", Set({kSpot})));
    ShaderKeywordSet matched;
    int status;
    EXPECT_EQ(program->FindVariant(Set({kFog}), matched, status), program->GetVariant(1));

    program->RemoveFailedVariants(Sets({Set({kFog})}));
    EXPECT_EQ(program->GetCacheSize(), 0u);
    EXPECT_EQ(program->GetVariantCount(), 2);
    EXPECT_TRUE(program->GetVariant(1)->keywords == Set({kSpot})); // the last moved into the gap
    EXPECT_EQ(device.CountCalls("DestroySubProgram"), 1u);
    EXPECT_EQ(program->FindVariant(Set({kFog}), matched, status), program->GetVariant(0));
    EXPECT_TRUE(matched == Set({}));
    program->Release();
}

TEST_F(ShaderProgramVariants, EmptyProgramsAndShadowFlag)
{
    Program* empty = new Program(0, 0);
    ShaderKeywordSet matched;
    int status;
    EXPECT_EQ(empty->FindVariant(Set({kFog}), matched, status), nullptr);
    EXPECT_EQ(empty->GetCacheSize(), 0u); // channel binding -1 and no variants: no lookup at all
    empty->SetChannelBinding(0);
    EXPECT_EQ(empty->FindVariant(Set({kFog}), matched, status), nullptr);
    EXPECT_EQ(empty->GetCacheSize(), 1u);
    empty->Release();

    Program* program = new Program(2, 0);
    program->AddVariant(Variant("a", Set({kFog})));
    program->UpdateShadowFlag();
    EXPECT_FALSE(program->IsShadowReceiver());
    program->AddVariant(Variant("b", Set({kKeywordShadowsCube})));
    program->UpdateShadowFlag();
    EXPECT_TRUE(program->IsShadowReceiver());
    program->Release();
}

TEST_F(ShaderProgramVariants, TheCacheEmptyKeyIsStillServed)
{
    Program* program = new Program(1, 0);
    program->AddVariant(Variant("plain", Set({})));
    ShaderKeywordSet allLow;
    allLow.words[0] = allLow.words[1] = 0xFFFFFFFFu;
    ShaderKeywordSet matched;
    int status;
    EXPECT_EQ(program->FindVariant(allLow, matched, status), program->GetVariant(0));
    EXPECT_EQ(program->FindVariant(allLow, matched, status), program->GetVariant(0));
    program->Release();
}
} // namespace
