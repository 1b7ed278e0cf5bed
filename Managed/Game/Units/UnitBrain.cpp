#include "Managed/Game/Units/UnitBrain.h"

#include "Managed/Game/Units/Unit.h"

namespace Game
{
void UnitBrain::EndAll()
{
    for (int32_t i = 0; i < effects->get_Count(); ++i)
        effects->get_Item(i)->End();
    effects->Clear();
}

void UnitBrain::UpdateEffects()
{
    if (TovraEngine::Object::op_Equality(unit, nullptr))
        return;
    int32_t i = 0;
    while (i < effects->get_Count())
    {
        StatusEffect* effect = effects->get_Item(i);
        effect->Update();
        if (effect->get_Finished())
        {
            effect->End();
            effects->RemoveAt(i);
        }
        else
        {
            ++i;
        }
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::UnitBrain);
