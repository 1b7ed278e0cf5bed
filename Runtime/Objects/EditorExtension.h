#pragma once
#include "Runtime/Objects/BaseObject.h"

// Common base of game objects, components and named objects; adds no state.
class EditorExtension : public Object
{
    DECLARE_OBJECT_CLASS(EditorExtension, Object, 18, "EditorExtension")

    explicit EditorExtension(MemoryLabel label) : Object(label) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
