#pragma once
// The materials of one shader family: every shared material of every loaded renderer (active or
// not) whose shader's name holds both name fragments, each material once. The walk covers every
// renderer of the loaded scenes and assets, so drivers run it only when they refresh.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Material.h"

namespace Game
{
class ShaderFamily
{
public:
    static void Collect(qorvax::List<TovraEngine::Material*>* materials, const char* const (&fragments)[2]);
};
} // namespace Game
