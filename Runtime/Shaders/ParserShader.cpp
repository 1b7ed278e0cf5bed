#include "Runtime/Shaders/ParserShader.h"

#include "Runtime/GraphicsDevice/ShaderPropertyID.h"

namespace ShaderLang
{
namespace
{
StateValue PropertyValue(const char* name)
{
    ShaderPropertyID id;
    ShaderPropertyID::Init(id, name);
    return {0.0f, id.index};
}

ParserColorValue Color(float r, float g, float b, float a)
{
    ParserColorValue color;
    color.rgba[0] = ConstantStateValue(r);
    color.rgba[1] = ConstantStateValue(g);
    color.rgba[2] = ConstantStateValue(b);
    color.rgba[3] = ConstantStateValue(a);
    return color;
}
} // namespace

ParserShaderState ParserShaderState::Defaults()
{
    ParserShaderState s;
    s.depthTest = ConstantStateValue(4);
    s.depthWrite = ConstantStateValue(1);
    s.alphaTestFunction = 0;
    s.alphaTestReference = ConstantStateValue(0);
    s.shininess = ConstantStateValue(0);
    s.cull = ConstantStateValue(2);
    s.offsetFactor = ConstantStateValue(0);
    s.offsetUnits = ConstantStateValue(0);
    s.lighting = 0;
    s.alphaToMask = ConstantStateValue(0);
    s.blendSource = ConstantStateValue(1);
    s.blendDestination = ConstantStateValue(0);
    s.blendAlphaSource = ConstantStateValue(1);
    s.blendAlphaDestination = ConstantStateValue(0);
    s.blendOperation = ConstantStateValue(0);
    s.blendAlphaOperation = ConstantStateValue(0);
    s.colorMask = ConstantStateValue(15);
    // Alpha 1.1, not 1: the value the stored shaders were made against.
    s.constantColor = Color(0, 0, 0, 1.1f);
    s.materialDiffuse = s.materialAmbient = s.materialSpecular = s.materialEmission = Color(0, 0, 0, 1);
    s.separateSpecular = 0;
    s.stencil = s.stencilFront = s.stencilBack = {ConstantStateValue(0), ConstantStateValue(0),
                                                  ConstantStateValue(0), ConstantStateValue(8)};
    s.stencilReadMask = ConstantStateValue(255);
    s.stencilWriteMask = ConstantStateValue(255);
    s.stencilReference = ConstantStateValue(0);
    s.fogStart = PropertyValue("tovra_FogStart");
    s.fogEnd = PropertyValue("tovra_FogEnd");
    s.fogDensity = PropertyValue("tovra_FogDensity");
    s.fogColor.colorPropertyId = PropertyValue("tovra_FogColor").propertyId;
    s.fogMode = -1;
    s.gpuProgramId = -1;
    s.colorMaterialMode = 0;
    s.lod = 0;
    return s;
}

ParserPass::~ParserPass()
{
    for (ParserProgramList& list : programs)
        DeleteProgramList(list);
}

ParserSubShader::~ParserSubShader()
{
    for (ParserBasePass* pass : passes)
        delete pass;
}

ParserShader::~ParserShader()
{
    for (ParserSubShader* subShader : subShaders)
        delete subShader;
}
} // namespace ShaderLang
