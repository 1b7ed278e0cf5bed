#pragma once
// The built-in resources file's shaders: "Internal-ErrorShader.shader" (local identifier 17)
// draws opaque magenta; "Internal-Clear.shader" (68) draws the vertex colour;
// "Sprites-Default.shader" (10753) draws "_MainTex" times the vertex colour, premultiplied and
// blended over the target (SpriteShader.h). GLSL ES programs.

class SerializedFileWriter;

bool AddBuiltinShaders(SerializedFileWriter& writer);
