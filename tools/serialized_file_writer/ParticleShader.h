#pragma once
// The sample particle shader "Sample/ParticleBlend": "_MainTex" times the vertex colour, blended
// over the target by its alpha (SrcAlpha, OneMinusSrcAlpha), both faces, no depth writes. OpenGL ES
// 2.0 style GLSL (program type 5). Header only: the particle tests draw with the same program.

inline const char kParticleBlendShaderText[] =
    "Shader \"Sample/ParticleBlend\" {\n"
    "Properties {\n"
    " _MainTex (\"Particle Texture\", 2D) = \"white\" {}\n"
    "}\n"
    "SubShader {\n"
    "Tags { \"Queue\"=\"Transparent\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Transparent\" }\n"
    "Pass {\n"
    "Cull Off Lighting Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha\n"
    "Program \"vp\" { SubProgram { GpuProgramIndex 0 } }\n"
    "Program \"fp\" { SubProgram { GpuProgramIndex 1 } }\n}\n}\nFallback Off\n}\n";

inline const char kParticleBlendProgram[] =
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "attribute lowp vec4 _glesColor;\n"
    "attribute highp vec4 _glesMultiTexCoord0;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "varying lowp vec4 xlv_COLOR;\n"
    "varying highp vec2 xlv_TEXCOORD0;\n"
    "void main() {\n"
    "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
    "  xlv_COLOR = _glesColor;\n"
    "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform sampler2D _MainTex;\n"
    "varying lowp vec4 xlv_COLOR;\n"
    "varying highp vec2 xlv_TEXCOORD0;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;\n"
    "}\n"
    "#endif\n";
