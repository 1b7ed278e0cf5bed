#pragma once
// The sample game's image-effect shaders, full-screen passes over a blit's quad:
// "Game/Bloom": pass 0 combines, frame + glow × "_TintColor" × "_Parameters".w; pass 1 reduces,
// max(frame − "_Parameters".z, 0) sampled bilinearly; pass 2 blurs along "_Parameters".xy with
// the weights 1/4, 1/2, 1/4 one texel apart.
// "Game/ScreenBlend": the frame f and the blend texture b, a = "_Amount": no keyword mixes
// f + (b − f)·a; "BLEND_MODE_0" multiplies, f·(1 − a + b·a); "BLEND_MODE_1" adds, f + b·a;
// "BLEND_MODE_2" screens, f + (1 − (1 − f)(1 − b) − f)·a; "BLEND_MODE_3" darkens toward
// "_ParameterA", f·(1 − a·p). The lowest keyword set wins when several are.
#include <string>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Runtime/Shaders/CompiledSubProgramWriter.h"
#include "Runtime/Shaders/ShaderAssetWriter.h"
#include "tools/serialized_file_writer/SceneShaders.h"

namespace image_effect_shaders
{
namespace lit = Game::Literals;
inline constexpr const char* kBloomName = lit::kShaderBloom;
inline constexpr const char* kBlendName = lit::kShaderScreenBlend;
inline constexpr const char* const* kBlendKeywords = lit::kKeywordBlendModes;

inline const std::string kQuadVertex = "#ifdef VERTEX\n"
                                       "attribute vec4 _glesVertex;\n"
                                       "attribute vec4 _glesMultiTexCoord0;\n"
                                       "uniform highp mat4 glstate_matrix_mvp;\n"
                                       "varying highp vec2 uv;\n"
                                       "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; "
                                       "uv = _glesMultiTexCoord0.xy; }\n"
                                       "#endif\n";

inline std::string Fragment(const std::string& declarations, const std::string& body)
{
    return kQuadVertex + "#ifdef FRAGMENT\nprecision highp float;\nvarying highp vec2 uv;\nuniform sampler2D _MainTex;\n" +
           declarations + "void main() { " + body + " }\n#endif\n";
}

inline const std::string kBloomCombine =
    Fragment("uniform sampler2D _GlowTex;\nuniform vec4 _TintColor;\nuniform vec4 _Parameters;\n",
             "gl_FragColor = texture2D(_MainTex, uv) + texture2D(_GlowTex, uv) * _TintColor * _Parameters.w;");
inline const std::string kBloomReduce =
    Fragment("uniform vec4 _Parameters;\n", "gl_FragColor = max(texture2D(_MainTex, uv) - vec4(_Parameters.z), vec4(0.0));");
inline const std::string kBloomBlur =
    Fragment("uniform vec4 _Parameters;\nuniform vec4 _MainTex_TexelSize;\n",
             "vec2 d = _Parameters.xy * _MainTex_TexelSize.xy; "
             "gl_FragColor = 0.25 * texture2D(_MainTex, uv - d) + 0.5 * texture2D(_MainTex, uv) + "
             "0.25 * texture2D(_MainTex, uv + d);");

// The blend's result for the keyword set (none: -1).
inline std::string BlendBody(int mode)
{
    const std::string head = "vec4 f = texture2D(_MainTex, uv); vec4 b = texture2D(_BlendTex, uv); float a = _Amount; ";
    switch (mode)
    {
    case 0: return head + "gl_FragColor = f * (1.0 - a + b * a);";
    case 1: return head + "gl_FragColor = f + b * a;";
    case 2: return head + "gl_FragColor = f + ((vec4(1.0) - (vec4(1.0) - f) * (vec4(1.0) - b)) - f) * a;";
    case 3: return head + "gl_FragColor = f * (1.0 - a * _ParameterA);";
    default: return head + "gl_FragColor = f + (b - f) * a;";
    }
}

inline std::vector<uint8_t> QuadEntry(const std::string& glsl, const std::vector<std::string>& keywords = {})
{
    ShaderLang::ParserSubProgram record;
    record.gpuProgramType = 5;
    record.programData.assign(glsl.begin(), glsl.end());
    if (!keywords.empty())
        record.SetKeywords(keywords);
    if (!glsl.empty())
    {
        record.bindings.Bind(0, 0, false, nullptr);
        record.bindings.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0, false, nullptr);
    }
    return WriteCompiledSubProgram(record);
}

inline const char kPassState[] = "ZTest Always ZWrite Off Cull Off";

inline ShaderAssetSource BloomSource()
{
    ShaderAssetSource source;
    source.name = kBloomName;
    source.text = std::string("Shader \"") + kBloomName +
                  "\" { Properties { _MainTex (\"Frame\", 2D) = \"white\" {} _GlowTex (\"Glow\", 2D) = \"black\" {} "
                  "_TintColor (\"Tint\", Color) = (1,1,1,1) _Parameters (\"Parameters\", Vector) = (0,0,0,0) } SubShader {";
    const std::string* programs[3] = {&kBloomCombine, &kBloomReduce, &kBloomBlur};
    for (int pass = 0; pass < 3; ++pass)
    {
        source.text += std::string(" Pass { ") + kPassState + scene_shaders::ProgramBlock(2 * pass) + "}";
        source.entries.push_back(QuadEntry(*programs[pass]));
        source.entries.push_back(QuadEntry(""));
    }
    source.text += " } Fallback Off }";
    return source;
}

// Every set of the four keywords has its variant: the lowest keyword of the set picks the body.
inline ShaderAssetSource BlendSource()
{
    ShaderAssetSource source;
    source.name = kBlendName;
    source.text = std::string("Shader \"") + kBlendName +
                  "\" { Properties { _MainTex (\"Frame\", 2D) = \"white\" {} _BlendTex (\"Blend\", 2D) = \"white\" {} "
                  "_Amount (\"Amount\", Float) = 0.2 _ParameterA (\"A\", Float) = 0 _ParameterB (\"B\", Float) = 0 } "
                  "SubShader { Pass { " +
                  kPassState;
    std::vector<std::pair<std::vector<std::string>, int>> variants;
    for (int set = 0; set < 16; ++set)
    {
        std::vector<std::string> keywords;
        int lowest = -1;
        for (int bit = 0; bit < 4; ++bit)
            if ((set >> bit) & 1)
            {
                keywords.push_back(kBlendKeywords[bit]);
                if (lowest < 0)
                    lowest = bit;
            }
        variants.push_back({keywords, int(source.entries.size())});
        source.entries.push_back(QuadEntry(Fragment("uniform sampler2D _BlendTex;\nuniform float _Amount;\nuniform float _ParameterA;\n",
                                                    BlendBody(lowest)),
                                           keywords));
    }
    source.text += scene_shaders::VariantProgramBlock(variants, int(source.entries.size()));
    source.entries.push_back(QuadEntry(""));
    source.text += "} } Fallback Off }";
    return source;
}
} // namespace image_effect_shaders
