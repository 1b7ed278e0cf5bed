#pragma once
// Pushes the colours, floats and keyword switch typed into it into every material of its shader
// family, writing a value only when it differs from the one last written. The caches start as
// transparent colours, floats of -1 and the keyword on, so the first pass writes everything else.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class ShaderSettingsDriver : public TovraEngine::QorvaxBehaviour
{
public:
    using Color = TovraEngine::Color;

    Color colorA;
    float floatA;
    Color colorB;
    Color colorC;
    float floatB;
    Color colorD;
    float floatC;
    bool keywordOn;
    float floatD;
    Color lastColorA;
    float lastFloatA;
    Color lastColorB;
    Color lastColorC;
    float lastFloatB;
    Color lastColorD;
    float lastFloatC;
    bool lastKeywordOn;
    float lastFloatD;
    qorvax::List<TovraEngine::Material*>* materials;

    void ctor();
    void Start() { Refresh(); }
    void Update() { Apply(); }
    void Refresh();
    void Apply();

    QORVAX_CLASS(ShaderSettingsDriver, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ShaderSettingsDriver")
    {
        c.Field("colorA", &ShaderSettingsDriver::colorA);
        c.Field("floatA", &ShaderSettingsDriver::floatA);
        c.Field("colorB", &ShaderSettingsDriver::colorB);
        c.Field("colorC", &ShaderSettingsDriver::colorC);
        c.Field("floatB", &ShaderSettingsDriver::floatB);
        c.Field("colorD", &ShaderSettingsDriver::colorD);
        c.Field("floatC", &ShaderSettingsDriver::floatC);
        c.Field("keywordOn", &ShaderSettingsDriver::keywordOn);
        c.Field("floatD", &ShaderSettingsDriver::floatD);
        c.Field("lastColorA", &ShaderSettingsDriver::lastColorA, qorvax::kFieldPrivate);
        c.Field("lastFloatA", &ShaderSettingsDriver::lastFloatA, qorvax::kFieldPrivate);
        c.Field("lastColorB", &ShaderSettingsDriver::lastColorB, qorvax::kFieldPrivate);
        c.Field("lastColorC", &ShaderSettingsDriver::lastColorC, qorvax::kFieldPrivate);
        c.Field("lastFloatB", &ShaderSettingsDriver::lastFloatB, qorvax::kFieldPrivate);
        c.Field("lastColorD", &ShaderSettingsDriver::lastColorD, qorvax::kFieldPrivate);
        c.Field("lastFloatC", &ShaderSettingsDriver::lastFloatC, qorvax::kFieldPrivate);
        c.Field("lastKeywordOn", &ShaderSettingsDriver::lastKeywordOn, qorvax::kFieldPrivate);
        c.Field("lastFloatD", &ShaderSettingsDriver::lastFloatD, qorvax::kFieldPrivate);
        c.Field("materials", &ShaderSettingsDriver::materials, qorvax::kFieldPrivate);
        c.Constructor(&ShaderSettingsDriver::ctor);
        c.Method("Start", &ShaderSettingsDriver::Start);
        c.Method("Update", &ShaderSettingsDriver::Update);
        c.Method("Refresh", &ShaderSettingsDriver::Refresh);
        c.Method("Apply", &ShaderSettingsDriver::Apply);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ShaderSettingsDriver);
