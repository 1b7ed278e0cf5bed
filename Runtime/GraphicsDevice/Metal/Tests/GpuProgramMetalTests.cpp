#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/Metal/Tests/MetalDrawTestSupport.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"

namespace
{
const char kVertexText[] = "struct In { float4 p [[attribute(0)]]; };\n"
                           "vertex float4 xlatMtlMain(In i [[stage_in]], constant float4x4& m [[buffer(0)]]) { return m * i.p; }\n";
const char kFragmentText[] = "fragment half4 xlatMtlMain(constant float4& c [[buffer(0)]]) { return half4(c); }\n";

class GpuProgramMetalTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Device = &m_Shell.Device(); }
    // A frame whose constant buffer holds 0xCD in every byte, as no write had reached it.
    void StartPoisonedFrame()
    {
        m_Shell.StartFrame();
        ConstBufferRingMetal& ring = m_Device->GetConstBufferRing();
        const mtl::MTLBufferRef& buffer = ring.GetBuffer(ring.GetCurrentIndex());
        std::memset(buffer->contents(), 0xCD, buffer->length());
    }

    MetalTestShell m_Shell;
    GfxDeviceMetal* m_Device = nullptr;
};

TEST_F(GpuProgramMetalTest, CreationCompilesTheTextAndFailsWhatCannotRun)
{
    struct Case
    {
        const char* what;
        int32_t type;
        std::string text;
        MetalProgramLayout layout;
        bool supported;
        // In the console, in the log.
        std::vector<std::string> console;
        std::string logged;
    };
    MetalProgramLayout fits;
    fits.constantSize = 80;
    fits.values = {{"_Color", 64, 0, 4}};
    fits.builtins = {{"glstate_matrix_mvp", 0}};
    MetalProgramLayout valuePast = fits;
    valuePast.values = {{"_Color", 72, 0, 4}};
    MetalProgramLayout halvesFit = fits;
    halvesFit.values = {{"_Color", 72, 3, 4}};
    MetalProgramLayout matrixPast = fits;
    matrixPast.builtins = {{"glstate_matrix_mvp", 32}};
    const Case cases[] = {
        {"a vertex program", 23, kVertexText, fits, true, {}, ""},
        {"a fragment program", 24, kFragmentText, {}, true, {}, ""},
        {"text with warnings", 24, std::string("#warning precision lost\n") + kFragmentText, {}, true,
         {"Compilation succeeded with warnings\nprogram_source:1: warning: precision lost\n\n#warning precision lost\nfragment half4"},
         ""},
        {"text that does not compile", 23, "vertex float4 xlatMtlMain( {", fits, false,
         {"Compilation failed\nprogram_source:1: error: expected ')' after the parameters of 'xlatMtlMain'\n\nvertex float4 "
          "xlatMtlMain( {\n"},
         ""},
        {"a byte beyond ASCII", 24, "// r\xc3\xa9sum\xc3\xa9\n" + std::string(kFragmentText), {}, false,
         {"Compilation failed\nprogram_source:1: error: the source holds a byte beyond ASCII\n\n"}, ""},
        {"no entry point", 24, "fragment half4 frag() { return 0; }\n", {}, false,
         {"Metal: Failed to get shader entry point 'xlatMtlMain'\n"}, ""},
        {"half values fit where floats would not", 23, kVertexText, halvesFit, true, {}, ""},
        {"a value past its constant buffer", 23, kVertexText, valuePast, false, {},
         "Metal: parameter '_Color' (16 bytes at offset 72) of shader 'Test/Shader' lies past the end of its constant buffer; "
         "the program is not used"},
        {"a built-in matrix past its constant buffer", 23, kVertexText, matrixPast, false, {},
         "Metal: built-in matrix 'glstate_matrix_mvp' (64 bytes at offset 32) of shader 'Test/Shader' lies past the end of "
         "its constant buffer; the program is not used"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        LogCapture log;
        MetalTestProgram made;
        GpuProgram* program = made.Make(*m_Device, c.type, c.text, c.layout);
        ASSERT_NE(program, nullptr) << c.what << ": never null";
        EXPECT_EQ(program->IsSupported(), c.supported) << c.what;
        const auto* metal = static_cast<GpuProgramMetal*>(program);
        EXPECT_EQ(metal->GetStage(), c.type == 23 ? 1 : 2) << c.what;
        EXPECT_EQ(program->GetImplementation(), c.type == 23 ? 1 : 2) << c.what;
        if (c.supported)
        {
            ASSERT_NE(metal->GetFunction(), nullptr) << c.what;
            EXPECT_EQ(metal->GetFunction()->functionType(), c.type == 23 ? mtl::MTLFunctionTypeVertex : mtl::MTLFunctionTypeFragment);
        }
        for (const std::string& text : c.console)
            EXPECT_NE(console.Get().find(text), std::string::npos) << c.what << ": " << console.Get();
        if (c.console.empty() && c.logged.empty())
        {
            EXPECT_EQ(console.Get(), "") << c.what;
        }
        if (!c.logged.empty())
        {
            EXPECT_EQ(log.CountContaining(c.logged), 1) << c.what;
        }
        m_Device->DestroyGpuProgram(program);
    }
}

TEST_F(GpuProgramMetalTest, ValuesAreConvertedToTheirDataTypes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto bytesOf = [](const auto&... values) {
        std::vector<uint8_t> bytes;
        (
            [&] {
                const auto* p = reinterpret_cast<const uint8_t*>(&values);
                bytes.insert(bytes.end(), p, p + sizeof values);
            }(),
            ...);
        return bytes;
    };
    struct Case
    {
        const char* what;
        int32_t dataType;
        int32_t count;
        float values[4];
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"floats", 0, 3, {1.5f, -2.0f, 3.25f, 9.0f}, bytesOf(1.5f, -2.0f, 3.25f)},
        {"booleans", 2, 3, {0.0f, 2.5f, -1.0f, 7.0f}, {0, 1, 1}},
        {"halves, truncated", 3, 4, {1.0f, 65520.0f, 65536.0f, 1e-8f}, bytesOf(uint16_t(0x3C00), uint16_t(0x7BFF), uint16_t(0x7C00), uint16_t(0))},
        {"integers, truncated and saturated", 1, 4, {-2.7f, 3e9f, -3e9f, nan},
         bytesOf(int32_t(-2), std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), int32_t(0))},
        {"16-bit integers, unsigned and saturated", 4, 4, {3.9f, -5.0f, 70000.0f, nan},
         bytesOf(uint16_t(3), uint16_t(0), uint16_t(65535), uint16_t(0))},
    };
    for (const Case& c : cases)
    {
        MetalProgramLayout layout;
        layout.constantSize = 32;
        layout.values = {{"_Value", 8, c.dataType, c.count}};
        MetalTestProgram made;
        ASSERT_TRUE(made.Make(*m_Device, 24, kFragmentText, layout)->IsSupported()) << c.what;
        StartPoisonedFrame();
        GpuProgram* programs[kShaderStageCount] = {nullptr, made.program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, made.Parameters()};
        MetalValueStream stream;
        stream.Vector(0, c.values[0], c.values[1], c.values[2], c.values[3]);
        const uint8_t* values[kShaderStageCount] = {nullptr, stream.Finish()};
        uint8_t* area = nullptr;
        m_Device->SetShadersThreadable(programs, parameters, values);
        area = m_Device->GetConstBufferRing().GetStageArea(2);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(area + 8, area + 8 + c.expected.size()), c.expected) << c.what;
        // Nothing beyond the converted values.
        EXPECT_EQ(area[8 + c.expected.size()], 0xCD) << c.what;
        EXPECT_EQ(area[7], 0xCD) << c.what;
        m_Shell.EndFrame();
        m_Device->DestroyGpuProgram(made.program);
    }
}

TEST_F(GpuProgramMetalTest, MatricesTakeSixteenValuesOfTheirType)
{
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = float(i) - 3.0f;
    struct Case
    {
        int32_t dataType;
        size_t bytes;
    };
    for (const Case& c : {Case{0, 64}, Case{1, 64}, Case{2, 16}, Case{3, 32}, Case{4, 32}})
    {
        MetalProgramLayout layout;
        layout.constantSize = 64;
        layout.values = {{"_Matrix", 0, c.dataType, 4, true}};
        MetalTestProgram made;
        ASSERT_TRUE(made.Make(*m_Device, 24, kFragmentText, layout)->IsSupported()) << c.dataType;
        StartPoisonedFrame();
        GpuProgram* programs[kShaderStageCount] = {nullptr, made.program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, made.Parameters()};
        MetalValueStream stream;
        stream.Matrix(0, m);
        const uint8_t* values[kShaderStageCount] = {nullptr, stream.Finish()};
        m_Device->SetShadersThreadable(programs, parameters, values);
        const uint8_t* area = m_Device->GetConstBufferRing().GetStageArea(2);
        ASSERT_NE(area, nullptr);
        if (c.bytes < 64)
        {
            EXPECT_EQ(area[c.bytes], 0xCD) << c.dataType;
        }
        EXPECT_NE(area[c.bytes - 1], 0xCD) << c.dataType;
        if (c.dataType == 0)
        {
            EXPECT_EQ(FloatAt(area, 60), 12.0f);
        }
        if (c.dataType == 2)
        {
            EXPECT_EQ(std::vector<uint8_t>(area, area + 4), (std::vector<uint8_t>{1, 1, 1, 0}));
        }
        m_Shell.EndFrame();
        m_Device->DestroyGpuProgram(made.program);
    }
}

TEST(FloatsToHalves, TruncatingTableConversion)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    const Case cases[] = {
        {1.0f, 0x3C00},       {65520.0f, 0x7BFF}, {65536.0f, 0x7C00},   {1e30f, 0x7C00},
        {1e-8f, 0x0000},      {-2.0f, 0xC000},    {-0.0f, 0x8000},      {std::ldexp(1.0f, -20), 0x0010},
        {std::ldexp(1.0f, -14), 0x0400}, {std::numeric_limits<float>::infinity(), 0x7C00},
        {std::numeric_limits<float>::quiet_NaN(), 0x7E00}, {1.0009765625f + 0.0004f, 0x3C01},
    };
    for (const Case& c : cases)
    {
        uint16_t half = 0;
        FloatsToHalves(&c.value, &half, 1);
        EXPECT_EQ(half, c.half) << c.value;
    }
}

TEST_F(GpuProgramMetalTest, DestroyingABoundProgramLeavesItsStageEmpty)
{
    MetalTestProgram vertex, fragment;
    MetalProgramLayout layout;
    layout.constantSize = 64;
    layout.builtins = {{"glstate_matrix_mvp", 0}};
    vertex.Make(*m_Device, 23, kVertexText, layout);
    fragment.Make(*m_Device, 24, kFragmentText, {});
    GpuProgram* programs[kShaderStageCount] = {vertex.program, fragment.program};
    const GpuProgramParameters* parameters[kShaderStageCount] = {vertex.Parameters(), fragment.Parameters()};
    m_Shell.StartFrame();
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderStageVertex));
    m_Device->SetShadersThreadable(programs, parameters, nullptr);
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderStageVertex));
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderStageFragment));
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderStageHull));
    m_Device->DestroyGpuProgram(fragment.program);
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderStageFragment));
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderStageVertex));
    m_Shell.EndFrame();
    m_Device->DestroyGpuProgram(vertex.program);
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderStageVertex));
}

TEST_F(GpuProgramMetalTest, AProgramWithoutConstantsHandsTheStreamOnAfterItsFirstWord)
{
    MetalTestProgram made;
    made.Make(*m_Device, 24, kFragmentText, {});
    const int32_t stream[] = {-1, 0, -1};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(stream);
    m_Shell.StartFrame();
    const uint8_t* after = ApplyGpuProgramMetal(*static_cast<GpuProgramMetal*>(made.program), *m_Device, *made.Parameters(), bytes);
    EXPECT_EQ(after, bytes + 8) << "the first word, then the empty texture block";
    m_Shell.EndFrame();
    m_Device->DestroyGpuProgram(made.program);
}
} // namespace
