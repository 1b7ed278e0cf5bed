#include "Runtime/GraphicsDevice/OpenGLES/GlslProgramTextGLES.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"

namespace
{
struct AttributeRow
{
    const char* handWritten;
    const char* translated;
    int location;
    const char* channelName;
};

// The row number is the vertex component the channel feeds.
const AttributeRow kAttributeRows[12] = {
    {"_glesVertex", "in_POSITION0", 0, "Vertex"},
    {"_glesColor", "in_COLOR0", 1, "Color"},
    {"_glesNormal", "in_NORMAL0", 2, "Normal"},
    {"_gles_unused__", "_gles_unused__", -1, ""},
    {"_glesMultiTexCoord0", "in_TEXCOORD0", 3, "TexCoord"},
    {"_glesMultiTexCoord1", "in_TEXCOORD1", 4, "TexCoord1"},
    {"_glesMultiTexCoord2", "in_TEXCOORD2", 5, "TexCoord2"},
    {"_glesMultiTexCoord3", "in_TEXCOORD3", 6, "TexCoord3"},
    {"_glesMultiTexCoord4", "in_TEXCOORD4", 7, "TexCoord4"},
    {"_glesMultiTexCoord5", "in_TEXCOORD5", 8, "TexCoord5"},
    {"_glesMultiTexCoord6", "in_TEXCOORD6", 9, "TexCoord6"},
    {"_glesMultiTexCoord7", "in_TEXCOORD7", 10, "TexCoord7"},
};

const char* const kStageMarkers[5] = {"VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL"};

std::string Trim(const std::string& text)
{
    const char* const blanks = " \n\t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool ContainsText(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

int CountOccurrences(const std::string& text, const char* word)
{
    int count = 0;
    const size_t length = std::strlen(word);
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + length))
        ++count;
    return count;
}

// The table's channel names are written in mixed case; the channel names are upper case.
int ChannelForRowName(const char* name)
{
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return GetShaderChannelFromName(upper.c_str());
}

std::string InsertAfterHead(const std::string& source, const char* line)
{
    const size_t headEnd = FindGlslHeadEnd(source);
    std::string result = source.substr(0, headEnd);
    // A head that ends at the end of the text still needs its line closed.
    if (!result.empty() && result.back() != '\n' && result.back() != '\r') result += '\n';
    result += line;
    result.append(source, headEnd, std::string::npos);
    return result;
}
} // namespace

GlslStageSources SplitGlslStages(const std::string& text)
{
    std::string blocks[5];
    std::string rest = text;
    for (int stage = 0; stage < 5; ++stage)
    {
        std::string outside;
        ExtractDefineBlock(kStageMarkers[stage], rest, blocks[stage], &outside);
        rest.swap(outside);
    }
    const std::string& common = rest;
    const auto optional = [&common](const std::string& block)
    { return block.size() > 2 ? Trim(common + block) : std::string(); };
    GlslStageSources sources;
    sources.vertex = Trim(common + blocks[0]);
    sources.fragment = Trim(common + blocks[1]);
    sources.geometry = optional(blocks[2]);
    sources.domain = optional(blocks[3]);
    sources.hull = optional(blocks[4]);
    return sources;
}

size_t FindGlslHeadEnd(const std::string& source)
{
    size_t position = 0;
    for (;;)
    {
        while (position < source.size() && std::strchr(" \t\n\r\v\f", source[position]) != nullptr &&
               source[position] != '\0')
            ++position;
        if (position >= source.size() || source[position] != '#') return position;
        const size_t lineEnd = source.find_first_of("\n\r", position);
        position = lineEnd == std::string::npos ? source.size() : lineEnd + 1;
    }
}

bool PatchAdrenoES3(std::string& source, const GraphicsCaps& caps, GLContextLevel level)
{
    if (!caps.isAdreno || level != kGLLevelES30) return false;
    source = InsertAfterHead(source, "#define TOVRA_ADRENO_ES3 1\n");
    return true;
}

std::string PatchFragmentSource(const std::string& source, const GraphicsCaps& caps, GLContextLevel level,
                                bool powerVRWorkaround)
{
    std::string patched = source;
    if (IsGLESLevel(level))
    {
        if (!ContainsText(patched, "precision highp float") &&
            !ContainsText(patched, "precision mediump float"))
            patched = InsertAfterHead(patched, caps.hasHighpFragmentFloat ? "precision highp float;\n"
                                                                          : "precision mediump float;\n");
        PatchAdrenoES3(patched, caps, level);
    }
    if (powerVRWorkaround && caps.isPowerVR &&
        (ContainsText(patched, "textureCubeLodEXT") || ContainsText(patched, "textureCubeGradEXT")))
    {
        ConsolePrintf("textureCubeLodEXT or textureCubeGradEXT usage detected.\n");
        ConsolePrintf("GL_EXT_shader_texture_lod extension is buggy on PowerVR drivers.\n");
        ConsolePrintf(
            "replacing textureCubeLodEXT->textureCubeLod and textureCubeGradEXT->textureCubeGradARB as a "
            "workaround.\n");
        const size_t base = std::strlen("textureCube");
        for (size_t at = patched.find("textureCube"); at != std::string::npos;
             at = patched.find("textureCube", at + base))
        {
            if (patched.compare(at + base, 6, "LodEXT") == 0)
                patched.replace(at + base + 3, 3, "   ");
            else if (patched.compare(at + base, 7, "GradEXT") == 0)
                patched.replace(at + base + 4, 3, "ARB");
        }
    }
    return patched;
}

bool GlslSourceSamplesTextures(const std::string& source)
{
    return ContainsText(source, "texture2D") || ContainsText(source, "tex2D");
}

bool FindGlslAttributeBindings(const std::string& vertexSource, int maxVertexAttribs,
                               ChannelAssigns& channels, std::vector<GlslAttributeBinding>& bindings)
{
    for (int row = 0; row < 12; ++row)
    {
        const AttributeRow& attribute = kAttributeRows[row];
        for (const char* name : {attribute.handWritten, attribute.translated})
        {
            if (!ContainsText(vertexSource, name)) continue;
            if (attribute.location >= maxVertexAttribs)
            {
                ErrorString("Shader uses too many vertex attributes for this platform");
                return false;
            }
            // The placeholder row names no real attribute.
            if (attribute.location < 0) continue;
            bindings.push_back({attribute.location, name});
            const int channel = ChannelForRowName(attribute.channelName);
            if (channel != kShaderChannelNone) channels.Bind(channel, row);
        }
    }

    if (CountOccurrences(vertexSource, "INTERNALTESSPOS") >= 2)
    {
        channels.Bind(kShaderChannelVertex, 0);
        bindings.push_back({0, ContainsText(vertexSource, "in_INTERNALTESSPOS0") ? "in_INTERNALTESSPOS0"
                                                                                 : "_glesInternalTessPos"});
    }

    if (CountOccurrences(vertexSource, "TANGENT") >= 2)
    {
        for (int component = 6; component <= 26; ++component)
        {
            if ((channels.targetMask & (1u << component)) != 0) continue;
            channels.Bind(kShaderChannelTangent, component);
            bindings.push_back(
                {component - 1, ContainsText(vertexSource, "in_TANGENT0") ? "in_TANGENT0" : "_glesTANGENT"});
            break;
        }
    }
    return true;
}
