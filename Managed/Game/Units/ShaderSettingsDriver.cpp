#include "Managed/Game/Units/ShaderSettingsDriver.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/ShaderFamily.h"

namespace Game
{
namespace te = TovraEngine;
using Literals::kDriverSettingsColors;
using Literals::kDriverSettingsFloats;

void ShaderSettingsDriver::ctor()
{
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    const Color black{0.0f, 0.0f, 0.0f, 1.0f};
    const Color clear{0.0f, 0.0f, 0.0f, 0.0f};
    colorA = colorB = white;
    colorC = colorD = black;
    lastColorA = lastColorB = lastColorC = lastColorD = clear;
    lastFloatA = lastFloatB = lastFloatC = lastFloatD = -1.0f;
    lastKeywordOn = true;
    materials = qorvax::New<qorvax::List<te::Material*>>();
}

void ShaderSettingsDriver::Refresh()
{
    ShaderFamily::Collect(materials, Literals::kDriverSettingsFragments);
    Apply();
}

void ShaderSettingsDriver::Apply()
{
    auto name = [](const char* text) { return qorvax::StringNew(text); };
    const int32_t count = materials->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        te::Material* material = materials->get_Item(i);
        if (te::Object::op_Equality(material, nullptr))
            continue;
        if (floatA != lastFloatA)
            material->SetFloat(name(kDriverSettingsFloats[0]), floatA);
        if (Color::op_Inequality(colorA, lastColorA))
            material->SetColor(name(kDriverSettingsColors[0]), colorA);
        if (Color::op_Inequality(colorB, lastColorB))
            material->SetColor(name(kDriverSettingsColors[1]), colorB);
        if (floatB != lastFloatB)
            material->SetFloat(name(kDriverSettingsFloats[1]), floatB);
        if (Color::op_Inequality(colorC, lastColorC))
            material->SetColor(name(kDriverSettingsColors[2]), colorC);
        if (floatC != lastFloatC)
            material->SetFloat(name(kDriverSettingsFloats[2]), floatC);
        if (Color::op_Inequality(colorD, lastColorD))
            material->SetColor(name(kDriverSettingsColors[3]), colorD);
        if (keywordOn != lastKeywordOn)
        {
            if (keywordOn)
                material->EnableKeyword(name(Literals::kDriverSettingsKeyword));
            else
                material->DisableKeyword(name(Literals::kDriverSettingsKeyword));
        }
        if (floatD != lastFloatD)
            material->SetFloat(name(kDriverSettingsFloats[3]), floatD);
    }
    lastColorA = colorA;
    lastFloatA = floatA;
    lastColorB = colorB;
    lastColorC = colorC;
    lastFloatB = floatB;
    lastColorD = colorD;
    lastFloatC = floatC;
    lastKeywordOn = keywordOn;
    lastFloatD = floatD;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ShaderSettingsDriver);
