#pragma once

// An ES 3.0 program drawing "_MainTex" at the first texture coordinate, untransformed colour: what
// the Mesa draw tests sample texel for texel.
inline const char* const kMesaTexturedProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 c;
void main() { c = texture(_MainTex, uv); }
#endif
)";
