#pragma once
// The built-in resources file's shaders: "Internal-ErrorShader.shader" (local identifier 17)
// draws opaque magenta; "Internal-Clear.shader" (68) draws the vertex colour;
// "Internal-PrePassCollectShadows.shader" (64) resolves a directional light's cascaded shadow map
// into screen space from the camera's depth texture; "Sprites-Default.shader" (10753) draws
// "_MainTex" times the vertex colour, premultiplied and blended over the target (SpriteShader.h),
// and "Sprites-Default.mat" (10754) draws with it;
// the halo (105), flare (102) and GUI texture (9002) shaders of EffectShaders.h; "UI/Default"
// (10770) of CanvasShaders.h; the hidden shaders
// of HiddenShaders.h and the render-path shaders of DeferredShaders.h ("Internal-DeferredShading",
// 203; "Internal-DeferredReflections", 204; "Internal-PrePassLighting", 205) under their own
// identifiers. GLSL ES programs; the error, clear and sprite shaders have Metal ones beside them
// (MetalPrograms.h), the others none (on the Metal device they are unsupported).

#include "Runtime/Serialize/SerializedFileWriter.h"

bool AddBuiltinShaders(SerializedFileWriter& writer);

// The sample particle shader "Sample/ParticleBlend" (ParticleShader.h) and a material "ParticleBlend"
// drawing with it (an empty "_MainTex": the built-in white texture), for the sample particle scene.
bool AddParticleBlendShader(SerializedFileWriter& writer, SInt64 shaderPathID, SInt64 materialPathID);
