#include <gtest/gtest.h>

#include "Runtime/GraphicsDevice/OpenGLES/GLHeadersGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/ShadersGLES.h"

TEST(GLSLNames, LegacyUniformNamesMapToEngineBuiltins)
{
    const struct
    {
        const char* glsl;
        const char* engine;
    } cases[] = {
        {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
        {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
        {"_glesLightSource[0].diffuse", "tovra_LightColor0"},
        {"_glesLightSource[3].position", "tovra_LightPosition3"},
        {"_glesLightSource[2].spotDirection", "tovra_SpotDirection2"},
        {"_glesLightSource[1].atten", "tovra_LightAtten1"},
        {"_glesLightModel.ambient", "glstate_lightmodel_ambient"},
    };
    for (const auto& c : cases)
    {
        const char* found = FindBuiltinUniformForGLSLName(c.glsl);
        ASSERT_NE(found, nullptr) << c.glsl;
        EXPECT_STREQ(found, c.engine);
    }
    EXPECT_EQ(FindBuiltinUniformForGLSLName("_glesLightSource[4].diffuse"), nullptr);
    EXPECT_EQ(FindBuiltinUniformForGLSLName("gl_NormalMatrix"), nullptr);
    EXPECT_EQ(GetBuiltinUniformNamesGLES()[kBuiltinUniformNameCount - 1].glslName, "_glesLightModel.ambient");
}

TEST(GLSLNames, StagesByTypeAndName)
{
    EXPECT_EQ(GetShaderStageForGLType(GL_FRAGMENT_SHADER), 4);
    EXPECT_STREQ(GetShaderStageName(3), "geometry evaluation shader");
    EXPECT_EQ(GetShaderStageForGLType(GL_TEXTURE_2D), -1);
    EXPECT_STREQ(GetShaderStageName(-1), "");
    EXPECT_EQ(GetGLShaderType(5), uint32_t(GL_COMPUTE_SHADER));
}
