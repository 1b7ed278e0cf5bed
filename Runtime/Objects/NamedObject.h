#pragma once
#include "Runtime/Core/SharedString.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/SharedStringTransfer.h"

// Base of every asset that carries a serialized name.
class NamedObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(NamedObject, EditorExtension, 130, "NamedObject")

    explicit NamedObject(MemoryLabel label) : EditorExtension(label) {}
    DECLARE_OBJECT_SERIALIZE()

    const char* GetName() const override { return m_Name.c_str(); }
    // An equal text keeps the stored name; a different one replaces it.
    void SetName(const char* name) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TransferSharedString(transfer, m_Name, "m_Name", kNameMetaFlags);
    }

    enum { kNameMetaFlags = 1 };

protected:
    SharedString m_Name;
};
