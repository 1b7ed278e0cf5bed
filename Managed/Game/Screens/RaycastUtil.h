#pragma once
// The ray test against the layer that blocks taps. Main thread only; no state.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class RaycastUtil : public qorvax::Object
{
public:
    // True when the first collider the ray meets, at any distance on the default layers, is on
    // the tap-blocking layer; false when it meets none or that layer is not defined.
    static bool HitsLayer(TovraEngine::Vector3 origin, TovraEngine::Vector3 direction);

    QORVAX_CLASS(RaycastUtil, qorvax::Object, "Game.dll", "Game", "RaycastUtil")
    {
        c.Sealed();
        c.Method("HitsLayer", &RaycastUtil::HitsLayer);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::RaycastUtil);
