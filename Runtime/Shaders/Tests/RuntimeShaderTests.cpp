#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderQueues.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
using namespace ShaderLang;

TEST(ShaderQueues, ParseQueueName)
{
    const struct
    {
        const char* text;
        bool parsed;
        int queue;
    } cases[] = {
        {"Background", true, 1000},
        {"GEOMETRY", true, 2000},
        {"AlphaTest", true, 2450},
        {"AlphaTest+50", true, 2500},
        {"Transparent+1", true, 3001},
        {"geometry-10", true, 1990},
        {"Geometry 5", true, 2005},
        {"Overlay+3x", true, 4003},
        {"Overlay+", false, -7},
        {"Opaque", false, -7},
        {"", false, -7},
        {"Geometry+99999999999", true, INT_MAX},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        int queue = -7;
        EXPECT_EQ(ParseQueueName(c.text, queue), c.parsed);
        EXPECT_EQ(queue, c.queue);
    }
}

Pass* TaggedPass(const char* lightMode)
{
    Pass* pass = new Pass(kPassNormal);
    if (lightMode != nullptr) pass->tags[kTagLightMode] = GetTagId(lightMode);
    pass->ParseTags();
    return pass;
}

TEST(ShaderPass, LightModeFromTags)
{
    const struct
    {
        const char* value;
        int lightMode;
        bool logged;
    } cases[] = {{nullptr, kLightModeAlways, false},
                 {"ForwardBase", kLightModeForwardBase, false},
                 {"FORWARDADD", kLightModeForwardAdd, false},
                 {"shadowcaster", kLightModeShadowCaster, false},
                 {"Meta", kLightModeMeta, false},
                 {"Forward", kLightModeAlways, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value ? c.value : "none");
        LogCapture log;
        Pass* pass = TaggedPass(c.value);
        EXPECT_EQ(pass->state.lightMode, c.lightMode);
        EXPECT_EQ(log.Count(std::string("Invalid lightMode: ") + (c.value ? c.value : "")), c.logged ? 1 : 0);
        pass->Release();
    }

    Pass* pass = new Pass(kPassNormal);
    pass->tags[kTagRequireOptions] = GetTagId("SoftVegetation");
    pass->ParseTags();
    EXPECT_EQ(pass->needsSoftVegetation, 1);
    pass->Release();
}

SubShader* MakeSubShader(std::vector<const char*> lightModes, int lod = 0)
{
    SubShader* subShader = new SubShader();
    for (const char* mode : lightModes)
        subShader->AddPass(TaggedPass(mode));
    subShader->lod = lod;
    return subShader;
}

TEST(RuntimeShader, PathChoiceBothWaysRound)
{
    {
        RuntimeShader shader;
        shader.subShaders = {MakeSubShader({"ForwardBase", "ForwardAdd"}), MakeSubShader({"Deferred"})};
        shader.ChooseSubShaders();
        EXPECT_EQ(shader.pathSubShader[kPathForward], 0);
        EXPECT_EQ(shader.pathSubShader[kPathDeferred], -1);
        EXPECT_EQ(shader.subShaders[0]->hasForwardAddPass, 1);
        EXPECT_EQ(shader.hasLitPass, 1);
    }
    {
        RuntimeShader shader;
        shader.subShaders = {MakeSubShader({"Deferred"}), MakeSubShader({"ForwardBase"})};
        shader.ChooseSubShaders();
        EXPECT_EQ(shader.pathSubShader[kPathDeferred], 0);
        EXPECT_EQ(shader.pathSubShader[kPathForward], 1);
        EXPECT_EQ(shader.activeSubShader, 0);
    }
    {
        // A pass for no path serves vertex-lit and forward; a shadow caster is found by its tag.
        RuntimeShader shader;
        shader.subShaders = {MakeSubShader({nullptr, "ShadowCaster"})};
        shader.ChooseSubShaders();
        EXPECT_EQ(shader.subShaders[0]->pathMask, (1 << kPathVertexLit) | (1 << kPathForward));
        EXPECT_EQ(shader.pathSubShader[kPathVertexLit], 0);
        EXPECT_EQ(shader.pathSubShader[kPathForward], 0);
        EXPECT_EQ(shader.subShaders[0]->shadowCasterPass, 1);
        int index = -1;
        EXPECT_EQ(shader.FindShadowCasterPass(index), shader.subShaders[0]->passes[1]);
        EXPECT_EQ(index, 1);
    }
}

TEST(RuntimeShader, LodLimit)
{
    RuntimeShader shader;
    shader.subShaders = {MakeSubShader({"ForwardBase"}, 300), MakeSubShader({"ForwardBase"}, 100)};
    shader.maximumLOD = 200;
    shader.ChooseSubShaders();
    EXPECT_EQ(shader.activeSubShader, 1);
    EXPECT_EQ(shader.pathSubShader[kPathForward], 1);

    // Nothing qualifies: active 0 and no path.
    shader.maximumLOD = 50;
    shader.ChooseSubShaders();
    EXPECT_EQ(shader.activeSubShader, 0);
    EXPECT_EQ(shader.pathSubShader[kPathForward], -1);

    // Without its own limit the global one applies.
    shader.maximumLOD = -1;
    SetGlobalMaximumShaderLOD(150);
    shader.ChooseSubShaders();
    EXPECT_EQ(shader.activeSubShader, 1);
    SetGlobalMaximumShaderLOD(INT_MAX);
}

TEST(RuntimeShader, QueueProjectorAndBatchingTags)
{
    {
        RuntimeShader shader;
        shader.subShaders = {MakeSubShader({nullptr})};
        shader.subShaders[0]->tags = {{kTagQueue, GetTagId("AlphaTest+50")},
                                      {kTagIgnoreProjector, GetTagId("True")},
                                      {GetTagId("DisableBatching"), GetTagId("LodFading")}};
        shader.ChooseSubShaders();
        EXPECT_EQ(shader.queue, 2500);
        EXPECT_EQ(shader.GetSubShaderQueue(0), 2500);
        EXPECT_EQ(shader.ignoreProjector, 1);
        EXPECT_EQ(shader.batchingMode, kBatchingDisabledWhenLodFading);
        EXPECT_EQ(shader.GetTag(kTagQueue, true), GetTagId("AlphaTest+50"));
        EXPECT_EQ(shader.GetTag(kTagShadowSupport, false), -1);
    }
    {
        // An undefined queue is logged by the sub-shader and again for the shader.
        LogCapture log;
        RuntimeShader shader;
        shader.subShaders = {MakeSubShader({nullptr})};
        shader.subShaders[0]->tags = {{kTagQueue, GetTagId("Opaque")},
                                      {GetTagId("DisableBatching"), GetTagId("true")},
                                      {kTagForceNoShadowCasting, GetTagId("TRUE")}};
        shader.ChooseSubShaders();
        EXPECT_EQ(log.Count("Undefined Queue: 'Opaque'"), 2);
        EXPECT_EQ(shader.queue, 2000);
        EXPECT_EQ(shader.subShaders[0]->queue, -1);
        EXPECT_EQ(shader.GetSubShaderQueue(0), 2000);
        EXPECT_EQ(shader.batchingMode, kBatchingDisabled);
        EXPECT_EQ(shader.subShaders[0]->canCastShadows, 0);
    }
}

TEST(RuntimeShader, CopySharedSharesPasses)
{
    SubShader* original = MakeSubShader({"ForwardBase", "ShadowCaster"}, 250);
    original->tags[kTagQueue] = GetTagId("Transparent");
    original->Prepare();
    SubShader* copy = SubShader::CopyShared(*original);
    EXPECT_EQ(copy->passes[0], original->passes[0]);
    EXPECT_EQ(original->passes[0]->refCount, 2);
    EXPECT_EQ(copy->passCount, 2);
    EXPECT_EQ(copy->lod, 250);
    EXPECT_EQ(copy->tags, original->tags);
    EXPECT_EQ(copy->shadowCasterPass, 1);
    EXPECT_EQ(copy->pathMask, 0);
    EXPECT_EQ(copy->queue, -1);
    delete original;
    EXPECT_EQ(copy->passes[0]->refCount, 1);
    delete copy;
}
} // namespace
