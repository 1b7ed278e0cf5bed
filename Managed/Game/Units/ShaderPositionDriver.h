#pragma once
// Pushes its object's world position (w 0), a float, a texture and a keyword switch into every
// material of its shader family, each only when it changed since the last pass and, for the first
// three, only into materials that have the property. No texture set writes none.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class ShaderPositionDriver : public TovraEngine::QorvaxBehaviour
{
public:
    float floatValue;
    bool keywordOn;
    TovraEngine::Texture* texture;
    qorvax::List<TovraEngine::Material*>* materials;
    TovraEngine::Texture* lastTexture;
    TovraEngine::Vector3 lastPosition;
    float lastFloat;
    bool lastKeywordOn;

    void ctor() { materials = qorvax::New<qorvax::List<TovraEngine::Material*>>(); }
    // Both entry points refresh: on enabling, and at start.
    void OnEnable() { Refresh(); }
    void Start() { Refresh(); }
    void Update() { Apply(); }
    void Refresh();
    void Apply();

    QORVAX_CLASS(ShaderPositionDriver, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ShaderPositionDriver")
    {
        c.Field("floatValue", &ShaderPositionDriver::floatValue);
        c.Field("keywordOn", &ShaderPositionDriver::keywordOn);
        c.Field("texture", &ShaderPositionDriver::texture);
        c.Field("materials", &ShaderPositionDriver::materials, qorvax::kFieldPrivate);
        c.Field("lastTexture", &ShaderPositionDriver::lastTexture, qorvax::kFieldPrivate);
        c.Field("lastPosition", &ShaderPositionDriver::lastPosition, qorvax::kFieldPrivate);
        c.Field("lastFloat", &ShaderPositionDriver::lastFloat, qorvax::kFieldPrivate);
        c.Field("lastKeywordOn", &ShaderPositionDriver::lastKeywordOn, qorvax::kFieldPrivate);
        c.Constructor(&ShaderPositionDriver::ctor);
        c.Method("OnEnable", &ShaderPositionDriver::OnEnable);
        c.Method("Start", &ShaderPositionDriver::Start);
        c.Method("Update", &ShaderPositionDriver::Update);
        c.Method("Refresh", &ShaderPositionDriver::Refresh);
        c.Method("Apply", &ShaderPositionDriver::Apply);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ShaderPositionDriver);
