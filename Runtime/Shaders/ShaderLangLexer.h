#pragma once
#include <cstddef>
#include <string>

#include "Runtime/Shaders/VertexChannelBindings.h"

// Token kinds of shader text. Numbering starts above the single characters, which are their own
// kinds, so the grammar can name both.
enum ShaderLangToken
{
    kTokEnd = 0,
    kTokFirst = 258,
    kTokProperties = kTokFirst, kTokRange, kTokShader, kTokSubShader, kTokBind, kTokCategory,
    kTokBindChannels, kTokFallback, kTokTags, kTokDependency, kTokLOD, kTokCustomEditor,
    kTokTrue, kTokFalse, kTokSeparateSpecular, kTokOffset, kTokName, kTokZWrite, kTokZTest,
    kTokAlphaTest, kTokFog, kTokStencil, kTokColorMask, kTokAlphaToMask, kTokCull, kTokCullFace,
    kTokMaterial, kTokAmbient, kTokDiffuse, kTokSpecular, kTokEmission, kTokShininess, kTokBlend,
    kTokBlendOp, kTokColorMaterial, kTokColor, kTokLighting, kTokPass, kTokGrabPass, kTokUsePass,
    kTokProgram, kTokSubProgram, kTokGpuProgramID, kTokSetTexture,
    kTokBlendFactor, kTokBlendOpValue, kTokCompareFunc, kTokTexDim,
    kTokFloatInt, kTokVector, kTokMatrix, kTokMatrixHalf, kTokKeywords, kTokConstBuffer,
    kTokBindCB, kTokSetBuffer, kTokGpuProgramIndex, kTokVectorInt, kTokScalarInt, kTokVectorBool,
    kTokScalarBool, kTokVectorHalf, kTokScalarHalf, kTokVectorShort, kTokScalarShort,
    kTokConstantColor, kTokCombine, kTokOne, kTokQuad, kTokDouble, kTokLerp, kTokDot3,
    kTokDot3rgba, kTokLightmapMode, kTokTexGen, kTokCombinerSource, kTokTexGenMode,
    kTokColorMaterialMode, kTokMode, kTokDensity, kTokFogMode,
    kTokRef, kTokReadMask, kTokWriteMask, kTokComp, kTokCompFront, kTokCompBack, kTokStencilPass,
    kTokFail, kTokZFail, kTokPassFront, kTokFailFront, kTokZFailFront, kTokPassBack, kTokFailBack,
    kTokZFailBack, kTokStencilOp, kTokVertexComponent, kTokColorMaskValue,
    kTokIdentifier, kTokString, kTokBracketedName, kTokNumber
};

// Value of the last token: keyword numbers in intValue, numbers in floatValue, copied text in text.
struct ShaderLangTokenValue
{
    int intValue = 0;
    float floatValue = 0.0f;
    std::string text;
};

// One scan at a time (the scanner state is process-wide). Directives and scan failures are
// added to errors, each failure as "Parse error: %s"; a failure ends the token stream.
void ShaderLangStartScan(const char* text, size_t length, ShaderErrors* errors);
int ShaderLangNextToken(ShaderLangTokenValue* value);
void ShaderLangEndScan();
int ShaderLangLineNumber();
bool ShaderLangScanFailed();
