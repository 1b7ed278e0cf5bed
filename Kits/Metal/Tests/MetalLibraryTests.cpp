#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Metal/Metal.h"

namespace
{
using Indices = std::vector<uint32_t>;

const char kLitVertex[] = R"(#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float3 _glesNormal [[attribute(2)]];
};
struct xlatMtlShaderOutput { float4 gl_Position [[position]]; float3 worldNormal [[user(worldNormal)]]; };
struct xlatMtlShaderUniform { float4x4 glstate_matrix_mvp; float4x4 _Object2World; };
vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]],
                                        constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.worldNormal = (_mtl_u._Object2World * float4(_mtl_i._glesNormal, 0.0)).xyz;
  return _mtl_o;
}
)";

TEST(MetalSourceDeclarations, FunctionsAndTheIndicesTheyRead)
{
    struct Function
    {
        std::string name;
        mtl::MTLFunctionType type;
        Indices attributes, buffers, textures, samplers;
    };
    struct Case
    {
        const char* what;
        std::string source;
        std::vector<Function> functions;
        size_t warnings;
    };
    const Case cases[] = {
        {"a vertex function's stage_in structure and its constants",
         kLitVertex,
         {{"xlatMtlMain", mtl::MTLFunctionTypeVertex, {0, 2}, {0}, {}, {}}},
         0},
        {"a fragment function with a texture whose type holds a comma, and a sampler",
         "struct xlatMtlShaderInput { float2 uv; };\n"
         "fragment half4 xlatMtlMain(xlatMtlShaderInput i [[stage_in]], constant U& u [[buffer(0)]],\n"
         "  texture2d<half, access::sample> _MainTex [[texture(3)]], sampler _mtlsmp__MainTex [[sampler(3)]])\n"
         "{ return _MainTex.sample(_mtlsmp__MainTex, i.uv); }\n",
         {{"xlatMtlMain", mtl::MTLFunctionTypeFragment, {}, {0}, {3}, {3}}},
         0},
        {"two functions, attributes as parameters, and indices given twice once each",
         "vertex float4 vprog(float4 p [[attribute(0)]], float4 q [[attribute(0)]]) { return p; }\n"
         "fragment half4 fshader(texture2d<half> t [[texture(0)]], constant float4& c [[buffer(1)]],\n"
         "                       constant float4& d [[buffer(1)]]) { return half4(c); }\n",
         {{"vprog", mtl::MTLFunctionTypeVertex, {0}, {}, {}, {}},
          {"fshader", mtl::MTLFunctionTypeFragment, {}, {1}, {0}, {}}},
         0},
        {"comments, strings and prototypes declare nothing",
         "// vertex float4 hidden(float4 p [[attribute(7)]]) { return p; }\n"
         "/* fragment half4 alsoHidden() { return 0; }\n vertex */\n"
         "vertex float4 prototype(float4 p [[attribute(5)]]);\n"
         "constant char* text = \"vertex float4 inAString()\";\n"
         "vertex float4 real(uint id [[vertex_id]], constant float4* p [[buffer(2)]]) { return p[id]; }\n",
         {{"real", mtl::MTLFunctionTypeVertex, {}, {2}, {}, {}}},
         0},
        {"#warning lines are reported beside the functions; other directives are ignored",
         "#pragma once\n#define X 1\n  #warning half precision is assumed\n#if 0\n#endif\n"
         "fragment half4 f() { return half4(1.0h); }\n#warning\n",
         {{"f", mtl::MTLFunctionTypeFragment, {}, {}, {}, {}}},
         2},
    };
    for (const Case& c : cases)
    {
        const mtl::MTLSourceDeclarations read = mtl::ReadMetalSourceDeclarations(c.source.data(), c.source.size());
        EXPECT_TRUE(read.errors.empty()) << c.what << ": " << (read.errors.empty() ? "" : read.errors[0]);
        EXPECT_EQ(read.warnings.size(), c.warnings) << c.what;
        ASSERT_EQ(read.functions.size(), c.functions.size()) << c.what;
        for (size_t i = 0; i < c.functions.size(); ++i)
        {
            const mtl::MTLFunctionDeclaration& got = read.functions[i];
            const Function& want = c.functions[i];
            EXPECT_EQ(got.name, want.name) << c.what;
            EXPECT_EQ(got.type, want.type) << c.what;
            EXPECT_EQ(got.attributes, want.attributes) << c.what << " " << want.name;
            EXPECT_EQ(got.buffers, want.buffers) << c.what << " " << want.name;
            EXPECT_EQ(got.textures, want.textures) << c.what << " " << want.name;
            EXPECT_EQ(got.samplers, want.samplers) << c.what << " " << want.name;
        }
    }
}

TEST(MetalSourceDeclarations, FaultsAreErrorsOnTheirLine)
{
    struct Case
    {
        std::string source;
        // The first error, as the compiler prints it.
        std::string error;
    };
    const Case cases[] = {
        {"vertex float4 v() { return 0; }\n#error this program is for another renderer\n",
         "program_source:2: error: this program is for another renderer"},
        {"// caf\xc3\xa9\nvertex float4 v() { return 0; }\n", "program_source:1: error: the source holds a byte beyond ASCII"},
        {"struct S { float4 p; };\nconstant float4 c = float4(0);\n", "program_source: error: no vertex or fragment function"},
        {"", "program_source: error: no vertex or fragment function"},
        {"vertex float4 prototype(float4 p [[attribute(0)]]);\n", "program_source: error: no vertex or fragment function"},
        {"vertex float4 v() {\n  return 0;\n", "program_source:1: error: expected '}'"},
        {"vertex float4 v(\n  float4 p [[attribute(0)]]\n", "program_source:1: error: expected ')' after the parameters of 'v'"},
        {"vertex float4 v(constant float4* p [[buffer(31)]]) { return p[0]; }",
         "program_source:1: error: 'buffer' index 31 is out of the range 0 to 30"},
        {"fragment half4 f(sampler s [[sampler(16)]]) { return 0; }",
         "program_source:1: error: 'sampler' index 16 is out of the range 0 to 15"},
        {"vertex float4 v(float4 p [[attribute(N)]]) { return p; }",
         "program_source:1: error: 'attribute' index that is not a number is out of the range 0 to 30"},
        {"vertex float4 v(float4 p [[attribute(0)) { return p; }",
         "program_source:1: error: expected ']]' after the attribute 'attribute'"},
        {"\nvertex float4 v(Missing in [[stage_in]]) { return 0; }",
         "program_source:2: error: unknown type name 'Missing' of a [[stage_in]] parameter"},
        {"vertex float4 v() { return 0; }\nvertex float4 v() { return 1; }\n", "program_source:2: error: redefinition of 'v'"},
        {"vertex ;\n", "program_source:1: error: expected a function declaration"},
        {"vertex float4 v() { return 0; }\n/* never closed", "program_source:2: error: unterminated /* comment"},
        {"vertex float4 v() { return \"open; }\n", "program_source:1: error: missing terminating quote"},
    };
    for (const Case& c : cases)
    {
        const mtl::MTLSourceDeclarations read = mtl::ReadMetalSourceDeclarations(c.source.data(), c.source.size());
        ASSERT_FALSE(read.errors.empty()) << c.source;
        EXPECT_EQ(read.errors[0], c.error) << c.source;
    }
    // Damaged text stops at twenty errors, with one line saying so.
    std::string many;
    for (int i = 0; i < 100; ++i) many += "#error " + std::to_string(i) + "\n";
    const mtl::MTLSourceDeclarations read = mtl::ReadMetalSourceDeclarations(many.data(), many.size());
    ASSERT_EQ(read.errors.size(), 21u);
    EXPECT_EQ(read.errors.back(), "program_source: error: too many errors emitted, stopping now");
}

TEST(MetalLibrary, CompileResultsAndTheirFunctions)
{
    const mtl::MTLDeviceRef device = mtl::MTLCreateSystemDefaultDevice();
    mtl::NSErrorRef error;
    const mtl::MTLLibraryRef library = device->newLibraryWithSource(kLitVertex, nullptr, &error);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(library->functionNames(), std::vector<std::string>{"xlatMtlMain"});
    const mtl::MTLFunctionRef function = library->newFunctionWithName("xlatMtlMain");
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->functionType(), mtl::MTLFunctionTypeVertex);
    EXPECT_EQ(function->attributes(), (Indices{0, 2}));
    EXPECT_NE(library->newFunctionWithName("xlatMtlMain"), function) << "a new object per call";
    EXPECT_EQ(library->newFunctionWithName("main"), nullptr);

    const std::string warned = std::string("#warning precision\n") + kLitVertex;
    const mtl::MTLLibraryRef withWarning = device->newLibraryWithSource(warned, nullptr, &error);
    ASSERT_NE(withWarning, nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->localizedDescription(), "Compilation succeeded with warnings");
    EXPECT_EQ(error->localizedFailureReason(), "program_source:1: warning: precision");

    const mtl::MTLLibraryRef failed =
        device->newLibraryWithSource("#warning first\n#error second\n", nullptr, &error);
    EXPECT_EQ(failed, nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->localizedDescription(), "Compilation failed");
    EXPECT_EQ(error->localizedFailureReason(), "program_source:2: error: second\nprogram_source:1: warning: first");
    mtl::ResetMetalKit();
}
} // namespace
