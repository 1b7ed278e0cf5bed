#pragma once
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/OpenGLES/GLContextLevel.h"

class ChannelAssigns;
struct GraphicsCaps;

// The text work on a GLSL program before GL sees it: stages, driver patches and the vertex
// attributes it names. Program text is outside data; nothing here calls GL.

// One source per stage: the common part plus that stage's block (hull, domain and geometry only
// when their block holds more than 2 characters), trimmed of " \n\t" at both ends.
struct GlslStageSources
{
    std::string vertex;
    std::string fragment;
    std::string geometry;
    std::string hull;
    std::string domain;
};
GlslStageSources SplitGlslStages(const std::string& text);

// Where the leading white space and "#" lines of a source end.
size_t FindGlslHeadEnd(const std::string& source);
// Adds "#define TOVRA_ADRENO_ES3 1" after the head on an Adreno at ES 3.0; false when not applied.
bool PatchAdrenoES3(std::string& source, const GraphicsCaps& caps, GLContextLevel level);
// The default precision line at ES levels (then the Adreno patch); with the PowerVR workaround the
// cube-LOD calls are rewritten in place (the length kept) and the console told.
std::string PatchFragmentSource(const std::string& source, const GraphicsCaps& caps, GLContextLevel level,
                                bool powerVRWorkaround);
// Whether a vertex source samples textures ("texture2D" or "tex2D" anywhere).
bool GlslSourceSamplesTextures(const std::string& source);

// One glBindAttribLocation the vertex source asks for.
struct GlslAttributeBinding
{
    int location;
    std::string name;
};
// The attribute bindings of a vertex source by the fixed attribute table, the tessellation
// position and the tangent rule, recorded into the channel assignment too. False (after the
// error) when a location is not below maxVertexAttribs.
bool FindGlslAttributeBindings(const std::string& vertexSource, int maxVertexAttribs,
                               ChannelAssigns& channels, std::vector<GlslAttributeBinding>& bindings);
