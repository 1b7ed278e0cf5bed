#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Shaders/ShaderLangLexer.h"

namespace
{
struct Token
{
    int kind;
    int intValue;
    float floatValue;
    std::string text;
    int line;

    bool operator==(const Token& o) const
    {
        return kind == o.kind && intValue == o.intValue && floatValue == o.floatValue &&
               text == o.text && line == o.line;
    }
};

void PrintTo(const Token& t, std::ostream* os)
{
    *os << "{" << t.kind << ", " << t.intValue << ", " << t.floatValue << ", \"" << t.text
        << "\", line " << t.line << "}";
}

struct Scan
{
    std::vector<Token> tokens;
    ShaderErrors errors;
};

// Small enough that long texts overflow into the fallback allocator; every text must come back.
struct LexerStrings
{
    StackAllocator allocator{256, kMemShader, "LexerTestStrings"};
    ~LexerStrings() { EXPECT_TRUE(allocator.IsEmpty()); EXPECT_EQ(allocator.GetOverflowBytes(), 0u); }
};

Scan ScanAll(const std::string& text)
{
    Scan scan;
    LexerStrings strings;
    ShaderLangStartScan(text.data(), text.size(), &scan.errors, &strings.allocator);
    for (int i = 0; i < 1000; ++i)
    {
        ShaderLangTokenValue value;
        const int kind = ShaderLangNextToken(&value);
        if (kind == kTokEnd)
            break;
        scan.tokens.push_back({kind, value.intValue, value.floatValue, value.text ? value.text : "", ShaderLangLineNumber()});
        ShaderLangFreeText(value.text);
    }
    ShaderLangEndScan();
    return scan;
}

Token K(int kind, int value = 0, int line = 1) { return {kind, value, 0.0f, "", line}; }
Token N(float number, int line = 1) { return {kTokNumber, 0, number, "", line}; }
Token S(int kind, const char* text, int line = 1) { return {kind, 0, 0.0f, text, line}; }
Token C(char c, int line = 1) { return {static_cast<unsigned char>(c), 0, 0.0f, "", line}; }

struct Case
{
    const char* name;
    std::string text;
    std::vector<Token> expected;
};

// Each text runs through the states it names; the token kinds and values show which words the
// state knew and where the scanner went next.
class ShaderLangLexerTable : public ::testing::TestWithParam<Case>
{
};

TEST_P(ShaderLangLexerTable, ScansTokens)
{
    const Case& c = GetParam();
    const Scan scan = ScanAll(c.text);
    EXPECT_EQ(scan.tokens, c.expected);
    EXPECT_TRUE(scan.errors.empty());
}

const Case kCases[] = {
    {"LessAfterZTest", "ZTest Less Less", {K(kTokZTest), K(kTokCompareFunc, 2), S(kTokIdentifier, "Less")}},
    {"BracketKeepsCompare", "ZTest [_Z] Less", {K(kTokZTest), S(kTokBracketedName, "_Z"), K(kTokCompareFunc, 2)}},
    {"OffKeepsCompare", "AlphaTest Off Greater", {K(kTokAlphaTest), K(kTokFalse), K(kTokCompareFunc, 5)}},
    {"PassEndsCompare", "ZTest [a] Pass Less", {K(kTokZTest), S(kTokBracketedName, "a"), K(kTokPass), S(kTokIdentifier, "Less")}},
    {"ZeroInStencilAndBlend", "Stencil { Pass Zero Comp Less } Blend Zero One",
     {K(kTokStencil), C('{'), K(kTokStencilPass), K(kTokStencilOp, 1), K(kTokComp), K(kTokCompareFunc, 2), C('}'),
      K(kTokBlend), K(kTokBlendFactor, 0), K(kTokBlendFactor, 1)}},
    {"BlendFactors", "Blend One OneMinusSrcAlpha Blend ConstantColor Zero",
     {K(kTokBlend), K(kTokBlendFactor, 1), K(kTokBlendFactor, 10), K(kTokBlend), K(kTokBlendFactor, 1), K(kTokBlendFactor, 0)}},
    {"BlendOps", "BlendOp RevSub HSLLuminosity", {K(kTokBlendOp), K(kTokBlendOpValue, 2), K(kTokBlendOpValue, 35)}},
    {"ColorInBindFogElsewhere", "Bind Color Fog { Color Off } Color",
     {K(kTokBind), K(kTokVertexComponent, 1), K(kTokFog), C('{'), K(kTokColor), K(kTokFogMode, 0), C('}'), K(kTokColor)}},
    {"OffOutsideFog", "Off", {K(kTokFalse)}},
    {"BindTexCoord", "Bind TexCoord0 Bind Attr15 Bind TexCoord", {K(kTokBind), K(kTokVertexComponent, 4), K(kTokBind), K(kTokVertexComponent, 27), K(kTokBind), K(kTokVertexComponent, 3)}},
    {"BindInTextureIsPlain", "SetTexture [_M] { Bind TexCoord0 }",
     {K(kTokSetTexture), S(kTokBracketedName, "_M"), C('{'), K(kTokBind), S(kTokIdentifier, "TexCoord0"), C('}')}},
    {"ColorMask", "ColorMask RGB ColorMask 0 ColorMask a", {K(kTokColorMask), K(kTokColorMaskValue, 14), K(kTokColorMask), K(kTokColorMaskValue, 0), K(kTokColorMask), K(kTokColorMaskValue, 1)}},
    {"TextureAlpha", "SetTexture [t] { combine texture alpha Texture  alpha }",
     {K(kTokSetTexture), S(kTokBracketedName, "t"), C('{'), K(kTokCombine), K(kTokCombinerSource, 5), K(kTokCombinerSource, 1), S(kTokIdentifier, "alpha"), C('}')}},
    {"TexGen", "SetTexture [t] { TexGen CubeReflect Combine }",
     {K(kTokSetTexture), S(kTokBracketedName, "t"), C('{'), K(kTokTexGen), K(kTokTexGenMode, 0), K(kTokCombine), C('}')}},
    {"PassCase", "Pass pass PASS Passes", {K(kTokPass), K(kTokPass), K(kTokPass), S(kTokIdentifier, "Passes")}},
    {"SubShaderCase", "subshader SUBSHADER SubShaderX", {K(kTokSubShader), K(kTokSubShader), S(kTokIdentifier, "SubShaderX")}},
    {"Numbers", "1e5 -.5 - 1 1.2.3 7.",
     {N(1), S(kTokIdentifier, "e5"), N(-0.5f), C('-'), N(1), N(1.2f), N(0.3f), N(7)}},
    {"PlusIsChar", "+1", {C('+'), N(1)}},
    {"BracketedNames", "[_A b(1,2).c] [ x] [a-b]",
     {S(kTokBracketedName, "_A b(1,2).c"), C('['), S(kTokIdentifier, "x"), C(']'), C('['), S(kTokIdentifier, "a"), C('-'), S(kTokIdentifier, "b"), C(']')}},
    {"StringBackslash", "\"a\\\" b\"", {S(kTokString, "a\\"), S(kTokIdentifier, "b"), C('"')}},
    {"StringSpansLines", "\"a\nb\" x", {S(kTokString, "a\nb", 2), S(kTokIdentifier, "x", 2)}},
    {"LineBreaks", "a\r\nb\n\rc\rd\ne", {S(kTokIdentifier, "a"), S(kTokIdentifier, "b", 2), S(kTokIdentifier, "c", 3), S(kTokIdentifier, "d", 4), S(kTokIdentifier, "e", 5)}},
    {"NestedComment", "a /* x /* y */ z */ b // c\nd", {S(kTokIdentifier, "a"), S(kTokIdentifier, "b"), S(kTokIdentifier, "d", 2)}},
    {"CommentCountsLines", "/* \n\r\n\r\r */ a", {S(kTokIdentifier, "a", 5)}},
    {"LineDirective", "#line 57\na", {S(kTokIdentifier, "a", 57)}},
    {"ColorMaterialSkips", "ColorMaterial x { AmbientAndDiffuse Pass",
     {K(kTokColorMaterial), K(kTokColorMaterialMode, 2), K(kTokPass)}},
    {"TextureDims", "2D Combine } Any", {K(kTokTexDim, 2), K(kTokCombine), C('}'), K(kTokTexDim, 5)}},
    {"FogWords", "Fog { Mode Exp2 Density 1 }", {K(kTokFog), C('{'), K(kTokMode), K(kTokFogMode, 3), K(kTokDensity), N(1), C('}')}},
    {"HighBytesAreChars", "\xC3\xA9", {C('\xC3'), C('\xA9')}},
    {"ByteOrderMark", "\xEF\xBB\xBFShader", {K(kTokShader)}},
    {"ShortTextNoMark", "\xEF\xBB", {C('\xEF'), C('\xBB')}},
};

INSTANTIATE_TEST_SUITE_P(States, ShaderLangLexerTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

struct Diagnostic
{
    const char* name;
    std::string text;
    size_t tokensBefore;
    std::string message;
    int line;
    bool warning;
    bool failed;
};

TEST(ShaderLangLexer, DirectivesAndFailures)
{
    const Diagnostic cases[] = {
        {"unclosed comment", "a /* /* */ \n", 1, "Parse error: Block comment not closed (EOF in comment)", 2, false, true},
        {"line at end", "a #line 5", 1, "Parse error: EOF in #LINE directive", 1, false, true},
        {"warning", "#warning  look here\na", 1, "look here", 1, true, false},
        {"error", "a\n#error bad\nb", 2, "bad", 2, false, false},
        {"warning unterminated", "#warning text", 0, "Parse error: #warning not terminated", 1, false, true},
        {"error empty", "#error   \nb", 0, "Parse error: #error not terminated", 1, false, true},
    };
    for (const Diagnostic& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scan scan;
        LexerStrings strings;
        ShaderLangStartScan(c.text.data(), c.text.size(), &scan.errors, &strings.allocator);
        size_t count = 0;
        ShaderLangTokenValue value;
        while (ShaderLangNextToken(&value) != kTokEnd)
        {
            ShaderLangFreeText(value.text);
            value.text = nullptr;
            ++count;
        }
        EXPECT_EQ(ShaderLangScanFailed(), c.failed);
        ShaderLangEndScan();
        EXPECT_EQ(count, c.tokensBefore);
        ASSERT_EQ(scan.errors.size(), 1u);
        EXPECT_EQ(scan.errors[0].message, c.message);
        EXPECT_EQ(scan.errors[0].line, c.line);
        EXPECT_EQ(scan.errors[0].warning, c.warning);
    }
}

// The length is refused before any byte is read, so a one-byte text stands in for a huge one.
TEST(ShaderLangLexer, OversizedTextFailsTheScan)
{
    ShaderErrors errors;
    LexerStrings strings;
    ShaderLangStartScan("a", static_cast<size_t>(INT_MAX), &errors, &strings.allocator);
    ShaderLangTokenValue value;
    EXPECT_EQ(ShaderLangNextToken(&value), kTokEnd);
    EXPECT_TRUE(ShaderLangScanFailed());
    EXPECT_TRUE(ShaderLangScanBroke());
    ShaderLangEndScan();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Parse error: bad buffer in yy_scan_bytes()");
}

// A scan abandoned inside the texture state must not leak that state into the next one.
TEST(ShaderLangLexer, NextScanStartsClean)
{
    ShaderErrors errors;
    {
        LexerStrings strings;
        const std::string first = "SetTexture [a] { Combine\n\n";
        ShaderLangStartScan(first.data(), first.size(), &errors, &strings.allocator);
        for (int i = 0; i < 3; ++i)
        {
            ShaderLangTokenValue value;
            ShaderLangNextToken(&value);
            ShaderLangFreeText(value.text);
        }
        ShaderLangEndScan();
    }

    const Scan scan = ScanAll("Combine Less");
    EXPECT_EQ(scan.tokens, (std::vector<Token>{S(kTokIdentifier, "Combine"), S(kTokIdentifier, "Less")}));
}
}
