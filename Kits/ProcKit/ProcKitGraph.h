#pragma once
// The kit's graph formats, little-endian throughout.
//
// Assembly (what a package holds): "PKA1", graph count (u32), then per graph: prototype name
// (u8 length + bytes), input count (u16), inputs, output count (u16), outputs.
//   input:  UID (u32), type (u8), identifier (u8 length + bytes), four default values (f32)
//   output: UID (u32), width (u16), height (u16), mip count (u8, 0 = full chain), four fill rules
//   rule:   source (u8: 0 constant, 1 input, 2 texel u, 3 texel v, 4 image input sampled at the
//           texel), input UID (u32), component (u8),
//           scale (f32), bias (f32); the channel is clamp(bias + scale * source value, 0, 1)
// Linked data (what the linker makes): "PKL1", total size (u32), inputs (u16 count), fixed inputs
// (u16 count; UID, four values), outputs (u16 count, as above), declared outputs (u16 count; UID,
// format (u8), mip count (u8), the 68-byte shuffle record), selected UIDs (u16 count, u32 each).
//
// Readers check every count and length against the bytes left, every value against its range,
// and every UID a rule or shuffle names against the graph.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/ProcKit/ProcKit.h"

namespace prockit
{
constexpr uint32_t kAssemblyMagic = 0x31414B50; // "PKA1"
constexpr uint32_t kLinkedMagic = 0x314C4B50;   // "PKL1"
constexpr size_t kMaxGraphs = 64;
constexpr size_t kMaxInputs = 256;
constexpr size_t kMaxOutputs = 256;
constexpr int kMaxOutputSize = 4096;
constexpr int kMaxMipCount = 13;

enum RuleSource : uint8_t
{
    kRuleConstant = 0,
    kRuleInput = 1,
    kRuleTexelU = 2,
    kRuleTexelV = 3,
    kRuleImage = 4,
};

struct FillRule
{
    uint8_t source = kRuleConstant;
    uint32_t inputUID = 0;
    uint8_t component = 0;
    float scale = 1.0f;
    float bias = 0.0f;
};

struct GraphInput
{
    uint32_t uid = 0;
    uint32_t type = kInputFloat1;
    std::string identifier;
    float defaults[4] = {0, 0, 0, 0};
};

struct GraphOutput
{
    uint32_t uid = 0;
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t mipCount = 1;
    FillRule rules[4];
};

struct Graph
{
    std::string prototype;
    std::vector<GraphInput> inputs;
    std::vector<GraphOutput> outputs;
};

struct FixedInput
{
    uint32_t uid = 0;
    float values[4] = {0, 0, 0, 0};
};

struct DeclaredOutput
{
    uint32_t uid = 0;
    uint8_t format = kFormatRGBA8;
    uint8_t mipCount = 1;
    ShuffleRecord shuffle = {};
};

struct LinkedGraph
{
    std::vector<GraphInput> inputs;
    std::vector<FixedInput> fixed;
    std::vector<GraphOutput> outputs;
    std::vector<DeclaredOutput> declared;
    std::vector<uint32_t> selected;
};

std::vector<uint8_t> WriteAssembly(const std::vector<Graph>& graphs);
bool ReadAssembly(const void* bytes, size_t size, std::vector<Graph>& graphs);
std::vector<uint8_t> WriteLinked(const LinkedGraph& linked);
// Size 0 reads the total size the bytes record (the caller vouches for them).
bool ReadLinked(const void* bytes, size_t size, LinkedGraph& linked);

// The number of levels of a full chain for the size.
int FullMipCount(int width, int height);
// Bytes of levels 0..mipCount-1 at four bytes per texel.
size_t MipChainBytes(int width, int height, int mipCount);
} // namespace prockit
