#pragma once
// The built-in resources file's shaders: "Internal-ErrorShader.shader" (local identifier 17)
// draws opaque magenta; "Internal-Clear.shader" (68) draws the vertex colour;
// "Internal-PrePassCollectShadows.shader" (64) resolves a directional light's cascaded shadow map
// into screen space from the camera's depth texture. GLSL ES programs.

class SerializedFileWriter;

bool AddBuiltinShaders(SerializedFileWriter& writer);
