#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Kits/ProcKit/ProcKit.h"
#include "Kits/ProcKit/ProcKitGraph.h"

using namespace prockit;

namespace
{
FillRule Constant(float value)
{
    FillRule rule;
    rule.source = kRuleConstant;
    rule.scale = 0.0f;
    rule.bias = value;
    return rule;
}

FillRule FromInput(uint32_t uid, uint8_t component, float scale = 1.0f, float bias = 0.0f)
{
    FillRule rule;
    rule.source = kRuleInput;
    rule.inputUID = uid;
    rule.component = component;
    rule.scale = scale;
    rule.bias = bias;
    return rule;
}

FillRule FromTexel(RuleSource source)
{
    FillRule rule;
    rule.source = source;
    return rule;
}

GraphInput Input(uint32_t uid, uint32_t type, const char* identifier, std::vector<float> defaults = {})
{
    GraphInput input;
    input.uid = uid;
    input.type = type;
    input.identifier = identifier;
    for (size_t i = 0; i < defaults.size() && i < 4; ++i)
        input.defaults[i] = defaults[i];
    return input;
}

// Inputs 10 "tint" (float3), 11 "$time" (float1), 12 "$outputsize" (int2), 13 "$randomseed"
// (int1), 14 "mask" (image); output 100 (4x2, full chain): R = tint.x, G = 0.25 + 0.5 * $time,
// B = texel u, A = 1; output 101 (2x2, one level): R = texel v, G = tint.z, B = $outputsize.x / 1024,
// A = 0.5.
Graph SampleGraph(const char* prototype = "Sample")
{
    Graph graph;
    graph.prototype = prototype;
    graph.inputs = {Input(10, kInputFloat3, "tint", {0.2f, 0.4f, 0.6f}), Input(11, kInputFloat1, "$time"),
                    Input(12, kInputInteger2, "$outputsize", {512, 512}), Input(13, kInputInteger1, "$randomseed"),
                    Input(14, kInputImage, "mask")};
    GraphOutput first;
    first.uid = 100;
    first.width = 4;
    first.height = 2;
    first.mipCount = 0;
    first.rules[0] = FromInput(10, 0);
    first.rules[1] = FromInput(11, 0, 0.5f, 0.25f);
    first.rules[2] = FromTexel(kRuleTexelU);
    first.rules[3] = Constant(1.0f);
    GraphOutput second;
    second.uid = 101;
    second.width = 2;
    second.height = 2;
    second.mipCount = 1;
    second.rules[0] = FromTexel(kRuleTexelV);
    second.rules[1] = FromInput(10, 2);
    second.rules[2] = FromInput(12, 0, 1.0f / 1024.0f);
    second.rules[3] = Constant(0.5f);
    graph.outputs = {first, second};
    return graph;
}

uint8_t Byte(float v)
{
    return uint8_t(std::min(std::max(v, 0.0f), 1.0f) * 255.0f + 0.5f);
}

struct Collision
{
    int kind;
    uint32_t oldUID, newUID;
    bool operator==(const Collision&) const = default;
};

struct Computed
{
    OutputResult result;
    std::vector<uint8_t> pixels;
};

// A linker and an engine context, the outputs they deliver and the renumberings they report.
class ProcKitFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(LinkerCreateContext(&linkerContext, kLinkerInterfaceVersion, kTargetEngine), kOk);
        ASSERT_EQ(LinkerSetCallback(linkerContext, kCallbackUIDCollision, &OnCollision, this), kOk);
        ASSERT_EQ(LinkerCreateHandle(&linker, linkerContext), kOk);
        ASSERT_EQ(EngineCreateContext(&engineContext, &Allocate, &OnOutput, this), kOk);
    }
    void TearDown() override
    {
        for (EngineHandle* handle : handles)
            EngineReleaseHandle(handle);
        EngineReleaseContext(engineContext);
        LinkerReleaseHandle(linker);
        LinkerReleaseContext(linkerContext);
    }

    static void OnCollision(void* user, int kind, uint32_t oldUID, uint32_t newUID)
    {
        static_cast<ProcKitFixture*>(user)->collisions.push_back({kind, oldUID, newUID});
    }
    static void* Allocate(size_t size, size_t alignment)
    {
        if (failAllocations) return nullptr;
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    static void OnOutput(void* user, uint32_t uid, const OutputResult& result)
    {
        auto* self = static_cast<ProcKitFixture*>(user);
        const size_t bytes = MipChainBytes(result.width, result.height, result.mipCount);
        const uint8_t* p = static_cast<const uint8_t*>(result.pixels);
        self->computed[uid] = {result, std::vector<uint8_t>(p, p + bytes)};
        std::free(result.pixels);
    }

    void Push(const std::vector<Graph>& graphs)
    {
        const std::vector<uint8_t> assembly = WriteAssembly(graphs);
        ASSERT_EQ(prockitLinkerHandlePushAssemblyMemory(linker, assembly.data(), assembly.size()), kOk);
    }
    // Selects the UIDs, links and makes an engine handle on a copy of the bytes.
    EngineHandle* LinkAndOpen(const std::vector<uint32_t>& selected)
    {
        EXPECT_EQ(prockitLinkerHandleSelectOutputs(linker, kSelectDeselectAll, 0), kOk);
        for (uint32_t uid : selected)
            EXPECT_EQ(prockitLinkerHandleSelectOutputs(linker, kSelectOne, uid), kOk);
        const void* bytes = nullptr;
        size_t size = 0;
        EXPECT_EQ(prockitLinkerHandleLink(linker, &bytes, &size), kOk);
        const uint8_t* p = static_cast<const uint8_t*>(bytes);
        linkedCopies.emplace_back(p, p + size);
        EngineHandle* handle = nullptr;
        EXPECT_EQ(prockitHandleInit(&handle, engineContext, linkedCopies.back().data(), size, nullptr), kOk);
        if (handle != nullptr) handles.push_back(handle);
        return handle;
    }
    uint32_t ComputeOutputs(EngineHandle* handle, const std::vector<uint32_t>& uids)
    {
        computed.clear();
        const uint32_t pushed = EnginePushOutputs(handle, kPushOutputUIDs, uids.data(), uint32_t(uids.size()), nullptr);
        if (pushed != kOk) return pushed;
        return EngineStart(handle, 0);
    }
    // Texel (x, y) of level 0.
    const uint8_t* Texel(uint32_t uid, int x, int y)
    {
        const Computed& c = computed.at(uid);
        return c.pixels.data() + (size_t(y) * c.result.width + size_t(x)) * 4;
    }

    LinkerContext* linkerContext = nullptr;
    LinkerHandle* linker = nullptr;
    EngineContext* engineContext = nullptr;
    std::vector<EngineHandle*> handles;
    std::vector<std::vector<uint8_t>> linkedCopies;
    std::vector<Collision> collisions;
    std::map<uint32_t, Computed> computed;
    static inline bool failAllocations = false;
};
} // namespace

TEST(ProcKitAssembly, RoundTripsAndRefusesDamagedBytes)
{
    const std::vector<Graph> graphs = {SampleGraph("A"), SampleGraph("B")};
    const std::vector<uint8_t> bytes = WriteAssembly(graphs);
    std::vector<Graph> read;
    ASSERT_TRUE(ReadAssembly(bytes.data(), bytes.size(), read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].prototype, "B");
    EXPECT_EQ(read[0].inputs[2].identifier, "$outputsize");
    EXPECT_EQ(read[0].outputs[1].rules[2].scale, 1.0f / 1024.0f);
    EXPECT_EQ(WriteAssembly(read), bytes);

    auto withGraph = [](auto edit) {
        Graph graph = SampleGraph();
        edit(graph);
        return WriteAssembly({graph});
    };
    std::vector<uint8_t> badMagic = bytes;
    badMagic[0] ^= 1;
    std::vector<uint8_t> hugeCount = bytes;
    hugeCount[4] = 0xFF;
    std::vector<uint8_t> trailing = bytes;
    trailing.push_back(0);
    std::vector<uint8_t> truncated(bytes.begin(), bytes.end() - 1);
    // The first output's width, after the graph header, five inputs and the output UID.
    std::vector<uint8_t> infinite = withGraph([](Graph& g) { g.outputs[0].rules[0].bias = INFINITY; });
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"bad magic", badMagic},
        {"graph count past the limit", hugeCount},
        {"trailing bytes", trailing},
        {"truncated", truncated},
        {"empty", {}},
        {"no graphs", WriteAssembly({})},
        {"rule names a missing input", withGraph([](Graph& g) { g.outputs[0].rules[1].inputUID = 99; })},
        {"rule names an image input", withGraph([](Graph& g) { g.outputs[0].rules[1].inputUID = 14; })},
        {"rule source unknown", withGraph([](Graph& g) { g.outputs[0].rules[1].source = 4; })},
        {"rule component past A", withGraph([](Graph& g) { g.outputs[0].rules[1].component = 4; })},
        {"input UID twice", withGraph([](Graph& g) { g.inputs[1].uid = 10; })},
        {"output UID twice", withGraph([](Graph& g) { g.outputs[1].uid = 100; })},
        {"input type unknown", withGraph([](Graph& g) { g.inputs[3].type = 6; })},
        {"zero width", withGraph([](Graph& g) { g.outputs[0].width = 0; })},
        {"width past the limit", withGraph([](Graph& g) { g.outputs[0].width = 4097; })},
        {"more levels than the size has", withGraph([](Graph& g) { g.outputs[1].mipCount = 3; })},
        {"non-finite value", infinite},
    };
    for (const auto& c : cases)
    {
        std::vector<Graph> out;
        EXPECT_FALSE(ReadAssembly(c.bytes.data(), c.bytes.size(), out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST(ProcKitContexts, VersionsAndArgumentsAreChecked)
{
    LinkerContext* context = nullptr;
    EXPECT_EQ(LinkerCreateContext(&context, 0x10000, kTargetEngine), kErrVersion);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(LinkerCreateContext(&context, kLinkerInterfaceVersion, 26), kErrVersion);
    ASSERT_EQ(LinkerCreateContext(&context, kLinkerInterfaceVersion, kTargetEngine), kOk);
    EXPECT_EQ(LinkerSetCallback(context, 3, nullptr, nullptr), kErrInvalidArgument);
    LinkerHandle* handle = nullptr;
    ASSERT_EQ(LinkerCreateHandle(&handle, context), kOk);
    const uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(prockitLinkerHandlePushAssemblyMemory(handle, junk, sizeof junk), kErrBadAssembly);
    const void* bytes = nullptr;
    size_t size = 0;
    EXPECT_EQ(prockitLinkerHandleLink(handle, &bytes, &size), kErrNothingSelected);
    EXPECT_EQ(LinkerReleaseHandle(handle), kOk);
    EXPECT_EQ(LinkerReleaseContext(context), kOk);
    EngineContext* engine = nullptr;
    EXPECT_EQ(EngineCreateContext(&engine, nullptr, nullptr, nullptr), kErrInvalidArgument);
}

TEST_F(ProcKitFixture, OutputsFollowTheirRulesAtEveryLevel)
{
    Push({SampleGraph()});
    EngineHandle* handle = LinkAndOpen({100, 101});
    ASSERT_NE(handle, nullptr);
    const float time = 0.75f;
    ASSERT_EQ(EnginePushInput(handle, 0, 1, kInputFloat1, &time, nullptr), kOk);
    const int32_t size[2] = {256, 128};
    ASSERT_EQ(EnginePushInput(handle, 0, 2, kInputInteger2, size, nullptr), kOk);
    ASSERT_EQ(ComputeOutputs(handle, {100, 101}), kOk);

    const Computed& first = computed.at(100);
    EXPECT_EQ(first.result.width, 4);
    EXPECT_EQ(first.result.height, 2);
    EXPECT_EQ(first.result.mipCount, 3) << "4x2, 2x1, 1x1";
    EXPECT_EQ(first.result.format, kFormatRGBA8);
    EXPECT_EQ(first.pixels.size(), size_t(4 * 2 + 2 * 1 + 1) * 4);
    for (int x = 0; x < 4; ++x)
    {
        const uint8_t* t = Texel(100, x, 1);
        EXPECT_EQ(t[0], Byte(0.2f));
        EXPECT_EQ(t[1], Byte(0.25f + 0.5f * time));
        EXPECT_EQ(t[2], Byte((x + 0.5f) / 4.0f));
        EXPECT_EQ(t[3], 255);
    }
    // Level 1 (2x1) starts after level 0; its texel 1 has u = 0.75.
    EXPECT_EQ(first.pixels[4 * 2 * 4 + 4 + 2], Byte(0.75f));
    EXPECT_EQ(first.pixels.back() - 0, 255);

    const Computed& second = computed.at(101);
    EXPECT_EQ(second.result.mipCount, 1);
    EXPECT_EQ(Texel(101, 1, 0)[0], Byte(0.25f));
    EXPECT_EQ(Texel(101, 1, 1)[0], Byte(0.75f));
    EXPECT_EQ(Texel(101, 0, 0)[1], Byte(0.6f));
    EXPECT_EQ(Texel(101, 0, 0)[2], Byte(256.0f / 1024.0f)) << "integers arrive as their values";
    EXPECT_EQ(Texel(101, 0, 0)[3], Byte(0.5f));
}

TEST_F(ProcKitFixture, InputsAreDescribedAndPushedByIndex)
{
    Push({SampleGraph()});
    EngineHandle* handle = LinkAndOpen({100});
    ASSERT_NE(handle, nullptr);
    const std::vector<std::tuple<uint32_t, uint32_t, std::string>> expected = {
        {10, kInputFloat3, "tint"}, {11, kInputFloat1, "$time"}, {12, kInputInteger2, "$outputsize"},
        {13, kInputInteger1, "$randomseed"}, {14, kInputImage, "mask"}};
    for (uint32_t i = 0; i < expected.size(); ++i)
    {
        InputDescription description{};
        ASSERT_EQ(EngineGetInputDescription(handle, i, &description), kOk);
        EXPECT_EQ(std::make_tuple(description.uid, description.type, std::string(description.identifier)),
                  expected[i]);
    }
    InputDescription past{};
    EXPECT_EQ(EngineGetInputDescription(handle, 5, &past), kErrIndexOutOfRange);

    const float tint[3] = {1.0f, 0.0f, 0.0f};
    const uint8_t texels[4] = {1, 2, 3, 4};
    const ImageInputValue image = {1, 1, texels};
    const struct
    {
        const char* what;
        uint32_t flags, index, type;
        const void* value;
        uint32_t result;
    } pushes[] = {
        {"hint without a value", kPushHint, 0, kInputFloat3, nullptr, kOk},
        {"value of another type", 0, 0, kInputFloat4, tint, kErrUnsupportedInputType},
        {"index past the inputs", 0, 9, kInputFloat1, tint, kErrIndexOutOfRange},
        {"no value", 0, 0, kInputFloat3, nullptr, kErrInvalidArgument},
        {"image", 0, 4, kInputImage, &image, kOk},
    };
    for (const auto& p : pushes)
        EXPECT_EQ(EnginePushInput(handle, p.flags, p.index, p.type, p.value, nullptr), p.result) << p.what;
    ASSERT_EQ(ComputeOutputs(handle, {100}), kOk);
    EXPECT_EQ(Texel(100, 0, 0)[0], Byte(0.2f)) << "a hint keeps the value";
    ASSERT_EQ(EnginePushInput(handle, 0, 0, kInputFloat3, tint, nullptr), kOk);
    ASSERT_EQ(ComputeOutputs(handle, {100}), kOk);
    EXPECT_EQ(Texel(100, 0, 0)[0], 255);
}

TEST_F(ProcKitFixture, ImageRulesSampleThePushedImageUpright)
{
    // Output 102 (2x2): R and A from the image's R and A, G = tint.x.
    Graph graph = SampleGraph();
    GraphOutput output;
    output.uid = 102;
    output.width = 2;
    output.height = 2;
    output.rules[0].source = kRuleImage;
    output.rules[0].inputUID = 14;
    output.rules[1] = FromInput(10, 0);
    output.rules[2] = Constant(0.0f);
    output.rules[3].source = kRuleImage;
    output.rules[3].inputUID = 14;
    output.rules[3].component = 3;
    graph.outputs.push_back(output);
    // The second instance's image input is renumbered; its rule must follow.
    Push({graph});
    Push({graph});
    uint32_t otherOutput = 0;
    for (const Collision& c : collisions)
        if (c.kind == 0 && c.oldUID == 102) otherOutput = c.newUID;
    ASSERT_NE(otherOutput, 0u);
    EngineHandle* handle = LinkAndOpen({102, otherOutput});
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(ComputeOutputs(handle, {102}), kOk);
    EXPECT_EQ(Texel(102, 0, 0)[0], 0) << "no image pushed reads 0";

    // Rows top to bottom: the top row (10, 20) lands in the output's last row.
    const uint8_t texels[16] = {10, 0, 0, 255, 20, 0, 0, 128, 30, 0, 0, 64, 40, 0, 0, 0};
    const ImageInputValue image = {2, 2, texels};
    ASSERT_EQ(EnginePushInput(handle, 0, 4, kInputImage, &image, nullptr), kOk);
    ASSERT_EQ(ComputeOutputs(handle, {102}), kOk);
    const uint8_t expected[2][2][2] = {{{30, 64}, {40, 0}}, {{10, 255}, {20, 128}}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            EXPECT_EQ(Texel(102, x, y)[0], expected[y][x][0]) << x << "," << y;
            EXPECT_EQ(Texel(102, x, y)[3], expected[y][x][1]) << x << "," << y;
        }

    // The second instance's rule names its own, unpushed image.
    ASSERT_EQ(ComputeOutputs(handle, {otherOutput}), kOk);
    EXPECT_EQ(Texel(otherOutput, 0, 1)[0], 0);

    const ImageInputValue sizeWithoutPixels = {2, 2, nullptr};
    EXPECT_EQ(EnginePushInput(handle, 0, 4, kInputImage, &sizeWithoutPixels, nullptr), kErrInvalidArgument);
    const ImageInputValue none = {0, 0, nullptr};
    ASSERT_EQ(EnginePushInput(handle, 0, 4, kInputImage, &none, nullptr), kOk);
    ASSERT_EQ(ComputeOutputs(handle, {102}), kOk);
    EXPECT_EQ(Texel(102, 0, 1)[0], 0) << "an empty push clears the image";
}

TEST(ProcKitAssembly, ImageRulesMustNameAnImageInput)
{
    Graph graph = SampleGraph();
    graph.outputs[0].rules[0].source = kRuleImage;
    graph.outputs[0].rules[0].inputUID = 10;
    std::vector<Graph> read;
    std::vector<uint8_t> bytes = WriteAssembly({graph});
    EXPECT_FALSE(ReadAssembly(bytes.data(), bytes.size(), read)) << "a value input is no image";
    graph.outputs[0].rules[0].inputUID = 14;
    bytes = WriteAssembly({graph});
    EXPECT_TRUE(ReadAssembly(bytes.data(), bytes.size(), read));
    graph.outputs[0].rules[1].source = kRuleInput;
    graph.outputs[0].rules[1].inputUID = 14;
    bytes = WriteAssembly({graph});
    EXPECT_FALSE(ReadAssembly(bytes.data(), bytes.size(), read)) << "an image is no value";
}

TEST_F(ProcKitFixture, ASecondPushIsAnIndependentRenumberedInstance)
{
    Push({SampleGraph()});
    EXPECT_TRUE(collisions.empty());
    Push({SampleGraph()});
    // Every input and output of the second instance collides: inputs from 15, outputs from 102.
    const std::vector<Collision> expected = {{1, 10, 15}, {1, 11, 16}, {1, 12, 17}, {1, 13, 18}, {1, 14, 19},
                                             {0, 100, 102}, {0, 101, 103}};
    EXPECT_EQ(collisions, expected);

    EngineHandle* handle = LinkAndOpen({100, 102});
    ASSERT_NE(handle, nullptr);
    InputDescription description{};
    ASSERT_EQ(EngineGetInputDescription(handle, 5, &description), kOk);
    EXPECT_EQ(description.uid, 15u);
    const float red[3] = {1.0f, 0, 0}, dark[3] = {0.0f, 0, 0};
    ASSERT_EQ(EnginePushInput(handle, 0, 0, kInputFloat3, red, nullptr), kOk);
    ASSERT_EQ(EnginePushInput(handle, 0, 5, kInputFloat3, dark, nullptr), kOk);
    ASSERT_EQ(ComputeOutputs(handle, {100, 102}), kOk);
    EXPECT_EQ(Texel(100, 0, 0)[0], 255);
    EXPECT_EQ(Texel(102, 0, 0)[0], 0) << "the copy reads its own renumbered input";
}

TEST_F(ProcKitFixture, DeclaredOutputsShuffleChannelsThroughLevels)
{
    Push({SampleGraph()});
    // R, G, B from output 101's G (tint.z = 0.6) inverted; A from output 100's B (texel u) as is.
    ShuffleRecord shuffle = {};
    for (int c = 0; c < 3; ++c)
        shuffle.channels[c] = {101, 1, 1.0f, 0.0f};
    shuffle.channels[3] = {100, 2, 0.0f, 1.0f};
    shuffle.levelsApply = 1;
    uint32_t declared = 0;
    ASSERT_EQ(LinkerDeclareOutput(linker, &declared, kFormatRGBA8, 1, kOutputOption, &shuffle), kOk);
    EXPECT_EQ(declared, 102u);
    ShuffleRecord unknown = shuffle;
    unknown.channels[2].sourceUID = 555;
    uint32_t ignored = 0;
    EXPECT_EQ(LinkerDeclareOutput(linker, &ignored, kFormatRGBA8, 1, kOutputOption, &unknown), kErrUnknownUID);
    EXPECT_EQ(LinkerDeclareOutput(linker, &ignored, 3, 1, kOutputOption, &shuffle), kErrInvalidArgument);
    EXPECT_EQ(LinkerDeclareOutput(linker, &ignored, kFormatRGBA8, 1, 1, &shuffle), kErrInvalidArgument);
    uint32_t compressed = 0;
    ASSERT_EQ(LinkerDeclareOutput(linker, &compressed, kFormatCompressed7, 1, kOutputOption, &shuffle), kOk);

    EngineHandle* handle = LinkAndOpen({declared, compressed});
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(ComputeOutputs(handle, {declared}), kOk);
    const Computed& out = computed.at(declared);
    EXPECT_EQ(out.result.width, 2) << "sized like the source of its red channel";
    EXPECT_EQ(Texel(declared, 0, 0)[0], Byte(1.0f - 0.6f));
    EXPECT_EQ(Texel(declared, 1, 0)[2], Byte(1.0f - 0.6f));
    EXPECT_EQ(Texel(declared, 0, 0)[3], Byte(0.25f)) << "u of texel 0 of 2";
    EXPECT_EQ(Texel(declared, 1, 1)[3], Byte(0.75f));
    EXPECT_EQ(ComputeOutputs(handle, {compressed}), kErrUnsupportedFormat);
    EXPECT_EQ(ComputeOutputs(handle, {101}), kErrUnknownUID) << "not selected";
}

TEST_F(ProcKitFixture, DeclaredOutputsComeWithTheOutputsTheyAreBuiltFrom)
{
    Push({SampleGraph()});
    ShuffleRecord shuffle = {};
    for (int c = 0; c < 4; ++c)
        shuffle.channels[c] = {100, c, 0.0f, 0.0f};
    uint32_t fromFirst = 0;
    ASSERT_EQ(LinkerDeclareOutput(linker, &fromFirst, kFormatRGBA8, 1, kOutputOption, &shuffle), kOk);
    shuffle.channels[3].sourceUID = 101;
    uint32_t mixed = 0;
    ASSERT_EQ(LinkerDeclareOutput(linker, &mixed, kFormatRGBA8, 1, kOutputOption, &shuffle), kOk);

    EngineHandle* handle = LinkAndOpen({100});
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(ComputeOutputs(handle, {fromFirst}), kOk) << "every source selected";
    EXPECT_EQ(Texel(fromFirst, 0, 0)[0], Byte(0.2f)) << "R of output 100 is tint.x";
    EXPECT_EQ(ComputeOutputs(handle, {mixed}), kErrUnknownUID) << "its alpha source 101 was not selected";
}

TEST_F(ProcKitFixture, FixedInputsLeaveTheInputList)
{
    Push({SampleGraph()});
    const int32_t size[4] = {64, 32, 0, 0}, seed[4] = {7, 0, 0, 0};
    ASSERT_EQ(LinkerFixInput(linker, 12, size), kOk);
    ASSERT_EQ(LinkerFixInput(linker, 13, seed), kOk);
    EXPECT_EQ(LinkerFixInput(linker, 13, seed), kErrUnknownUID) << "already fixed";
    EXPECT_EQ(LinkerFixInput(linker, 14, seed), kErrUnknownUID) << "images cannot be fixed";
    EngineHandle* handle = LinkAndOpen({101});
    ASSERT_NE(handle, nullptr);
    std::vector<std::string> identifiers;
    InputDescription description{};
    for (uint32_t i = 0; EngineGetInputDescription(handle, i, &description) == kOk; ++i)
        identifiers.push_back(description.identifier);
    EXPECT_EQ(identifiers, (std::vector<std::string>{"tint", "$time", "mask"}));
    ASSERT_EQ(ComputeOutputs(handle, {101}), kOk);
    EXPECT_EQ(Texel(101, 0, 0)[2], Byte(64.0f / 1024.0f));
}

TEST_F(ProcKitFixture, SelectionDecidesWhatCanBeComputed)
{
    Push({SampleGraph()});
    EXPECT_EQ(prockitLinkerHandleSelectOutputs(linker, kSelectOne, 777), kErrUnknownUID);
    EXPECT_EQ(prockitLinkerHandleSelectOutputs(linker, 3, 100), kErrInvalidArgument);
    EXPECT_EQ(prockitLinkerHandleSelectOutputs(linker, kSelectOne, 101), kOk);
    EngineHandle* handle = LinkAndOpen({100});
    ASSERT_NE(handle, nullptr);
    const uint32_t both[2] = {100, 101};
    EXPECT_EQ(EnginePushOutputs(handle, kPushOutputUIDs, both, 2, nullptr), kErrUnknownUID)
        << "deselecting all dropped 101";
    EXPECT_EQ(EnginePushOutputs(handle, kPushOutputUIDs | kPushHint, both, 2, nullptr), kOk) << "hints check nothing";
    EXPECT_EQ(EnginePushOutputs(handle, 0, both, 1, nullptr), kErrInvalidArgument);
}

TEST_F(ProcKitFixture, FlushAllocationFailureAndResources)
{
    Push({SampleGraph()});
    EngineHandle* handle = LinkAndOpen({100, 101});
    ASSERT_NE(handle, nullptr);
    const uint32_t uid = 100;
    ASSERT_EQ(EnginePushOutputs(handle, kPushOutputUIDs, &uid, 1, nullptr), kOk);
    ASSERT_EQ(EngineFlush(handle), kOk);
    computed.clear();
    ASSERT_EQ(EngineStart(handle, 0), kOk);
    EXPECT_TRUE(computed.empty()) << "flushed pushes are not computed";

    failAllocations = true;
    EXPECT_EQ(ComputeOutputs(handle, {100}), kErrOutOfMemory);
    failAllocations = false;
    EXPECT_TRUE(computed.empty());

    uint8_t description[88] = {};
    for (int i = 0; i < 32; ++i)
        description[4 + i] = i < 3 ? 9 : 1;
    const uint32_t budget = 67108864;
    std::memcpy(description + 68, &budget, 4);
    ASSERT_EQ(EngineSetHardResources(handle, 0, description, nullptr, 0), kOk);
    uint32_t applied = 0, processors = 0;
    ASSERT_EQ(EngineGetHardResources(handle, &applied, &processors), kOk);
    EXPECT_EQ(applied, 0u) << "not before the next start";
    ASSERT_EQ(EngineStart(handle, 0), kOk);
    ASSERT_EQ(EngineGetHardResources(handle, &applied, &processors), kOk);
    EXPECT_EQ(applied, budget);
    EXPECT_EQ(processors, 3u);
    description[10] = 5;
    EXPECT_EQ(EngineSetHardResources(handle, 0, description, nullptr, 0), kErrBadResources);
    for (int i = 0; i < 32; ++i)
        description[4 + i] = 1;
    EXPECT_EQ(EngineSetHardResources(handle, 0, description, nullptr, 0), kErrBadResources) << "no processor";
}

TEST(ProcKitLinkedData, DamagedLinkedDataIsRefused)
{
    LinkedGraph graph;
    graph.inputs = {Input(1, kInputFloat1, "a")};
    graph.fixed = {FixedInput{2, {1, 2, 3, 4}}};
    GraphOutput output;
    output.uid = 5;
    output.rules[0] = FromInput(2, 0);
    graph.outputs = {output};
    DeclaredOutput declared;
    declared.uid = 6;
    for (ChannelShuffle& c : declared.shuffle.channels)
        c = {5, 0, 0.0f, 1.0f};
    graph.declared = {declared};
    graph.selected = {5, 6};
    const std::vector<uint8_t> bytes = WriteLinked(graph);
    LinkedGraph read;
    ASSERT_TRUE(ReadLinked(bytes.data(), bytes.size(), read));
    ASSERT_TRUE(ReadLinked(bytes.data(), 0, read)) << "size from the bytes";
    EXPECT_EQ(read.fixed[0].values[3], 4.0f);

    auto edited = [&](auto edit) {
        LinkedGraph g = graph;
        edit(g);
        return WriteLinked(g);
    };
    std::vector<uint8_t> sizeMismatch = bytes;
    sizeMismatch[4] ^= 1;
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"recorded size differs", sizeMismatch},
        {"selected UID unknown", edited([](LinkedGraph& g) { g.selected.push_back(9); })},
        {"shuffle source unknown", edited([](LinkedGraph& g) { g.declared[0].shuffle.channels[1].sourceUID = 6; })},
        {"shuffle channel past A", edited([](LinkedGraph& g) { g.declared[0].shuffle.channels[1].sourceChannel = 4; })},
        {"rule input neither input nor fixed", edited([](LinkedGraph& g) { g.outputs[0].rules[0].inputUID = 3; })},
        {"fixed and input share a UID", edited([](LinkedGraph& g) { g.fixed[0].uid = 1; })},
        {"unknown declared format", edited([](LinkedGraph& g) { g.declared[0].format = 2; })},
    };
    EngineContext* context = nullptr;
    ASSERT_EQ(EngineCreateContext(
                  &context, [](size_t, size_t) -> void* { return nullptr; },
                  [](void*, uint32_t, const OutputResult&) {}, nullptr),
              kOk);
    for (const auto& c : cases)
    {
        EngineHandle* handle = nullptr;
        EXPECT_EQ(prockitHandleInit(&handle, context, c.bytes.data(), c.bytes.size(), nullptr), kErrBadLinkedData)
            << c.what;
        EXPECT_EQ(handle, nullptr);
    }
    EngineReleaseContext(context);
}
