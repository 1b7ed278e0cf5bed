#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>
#include <string>
#include <vector>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Rendering/Loops/RecordStateKey.h"
#include "Runtime/Rendering/Loops/RenderPasses.h"
#include "Runtime/Rendering/Loops/Tests/LoopShaderFixture.h"
#include "Runtime/Rendering/Loops/Tests/LoopTestSupport.h"

namespace
{
class RecordStateKeyTest : public LoopShaderFixture
{
};
} // namespace

// A change to any part of a record's state (or its node's) ends the batch under both comparisons;
// LOD fades end it at any difference when compared exactly, and only across a step otherwise.
TEST_F(RecordStateKeyTest, WhichChangesSeparateTwoRecords)
{
    Shader* shader = NewShader("StateKey/A", {""});
    Shader* otherShader = NewShader("StateKey/B", {""});
    Material* material = NewMaterial(shader);
    Material* otherMaterial = NewMaterial(shader);
    std::vector<std::string> log;
    LoopTestRenderer renderer("r", log);
    ThreadSharedObject* block = new ThreadSharedObject();

    struct Record
    {
        RenderObjectData data{};
        VisibleNode node;
    };
    auto makeBase = [&]
    {
        Record r;
        r.node = LoopTestNode(renderer, Vector3f(0, 0, 0));
        r.node.lodFade = 0.5f;
        r.data.material = material;
        r.data.shader = shader;
        r.data.subShaderIndex = 1;
        r.data.lightmapIndices = 0x00020001u;
        return r;
    };
    struct Case
    {
        const char* what;
        std::function<void(Record&)> change;
        bool exactlySame;
        bool sameWithinFadeStep;
    };
    const Case cases[] = {
        {"nothing", [](Record&) {}, true, true},
        {"what the key leaves out",
         [](Record& r)
         {
             r.data.queue = 3000;
             r.data.sortDistance = 9.0f;
             r.data.staticBatchKey = 4;
         },
         true, true},
        {"material", [&](Record& r) { r.data.material = otherMaterial; }, false, false},
        {"shader", [&](Record& r) { r.data.shader = otherShader; }, false, false},
        {"sub-shader", [](Record& r) { r.data.subShaderIndex = 2; }, false, false},
        {"odd negative scale",
         [](Record& r) { r.data.subShaderIndex |= RenderObjectData::kOddNegativeScaleBit; }, false, false},
        {"baked lightmap", [](Record& r) { r.data.lightmapIndices = 0x00020002u; }, false, false},
        {"realtime lightmap", [](Record& r) { r.data.lightmapIndices = 0x00030001u; }, false, false},
        {"fade within its sixteenth", [](Record& r) { r.node.lodFade = 0.52f; }, false, true},
        {"fade in the next sixteenth", [](Record& r) { r.node.lodFade = 0.5625f; }, false, false},
        {"fade of the other sign", [](Record& r) { r.node.lodFade = -0.5f; }, false, false},
    };
    Record base = makeBase();
    base.data.node = &base.node;
    const RecordStateKey baseKey = RecordStateKey::Of(base.data);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Record changed = makeBase();
        c.change(changed);
        changed.data.node = &changed.node;
        const RecordStateKey key = RecordStateKey::Of(changed.data);
        EXPECT_EQ(key == baseKey, c.exactlySame);
        EXPECT_EQ(key.MatchesWithinFadeStep(baseKey), c.sameWithinFadeStep);
        EXPECT_EQ(baseKey.MatchesWithinFadeStep(key), c.sameWithinFadeStep);
    }

    // Two records of one fade match as the fade rule says: zeros of either sign do, equal
    // negative infinities and NaN do not.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> fades[] = {{0.0f, 0.0f}, {0.0f, -0.0f}, {0.5f, 0.5f}, {inf, inf},
                                             {-0.5f, -0.5f}, {-inf, -inf}, {nan, nan}};
    for (const auto& [a, b] : fades)
    {
        Record first = makeBase(), second = makeBase();
        first.node.lodFade = a;
        second.node.lodFade = b;
        first.data.node = &first.node;
        second.data.node = &second.node;
        EXPECT_EQ(RecordStateKey::Of(first.data).MatchesWithinFadeStep(RecordStateKey::Of(second.data)),
                  LODFadesMatch(a, b))
            << a << " and " << b;
    }

    // The renderer's property block is read when the key is made.
    renderer.SetPropertyBlock(block);
    Record blocked = makeBase();
    blocked.data.node = &blocked.node;
    const RecordStateKey withBlock = RecordStateKey::Of(blocked.data);
    EXPECT_EQ(withBlock.propertyBlock, block);
    EXPECT_FALSE(withBlock == baseKey);
    EXPECT_FALSE(withBlock.MatchesWithinFadeStep(baseKey));
    renderer.SetPropertyBlock(nullptr);
    block->Release();
}
