#pragma once
// The base of the progress service's saved parts: a plain object told when to write and when to
// read its piece of the player's state. Both operations do nothing here, so a part that does not
// override them is saved and loaded without effect; every override runs the base first.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class SavedPart : public qorvax::Object
{
public:
    void ctor() {}

    virtual void Save() {}
    virtual void Load() {}

    QORVAX_CLASS(SavedPart, qorvax::Object, "Game.dll", "Game", "SavedPart")
    {
        c.Constructor(&SavedPart::ctor);
        c.VirtualMethod("Save", &SavedPart::Save);
        c.VirtualMethod("Load", &SavedPart::Load);
    }
};
} // namespace Game
