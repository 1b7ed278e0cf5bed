#pragma once
#include "Runtime/Core/EngineString.h"
#include "Runtime/Core/SharedString.h"

// Transfers a shared-string name as a serialized "string": the text goes through a temporary
// engine string, and a text that was read replaces the name under the "String" label.
template <class TransferFunction>
void TransferSharedString(TransferFunction& transfer, SharedString& name, const char* fieldName, int metaFlags)
{
    EngineString text(name.c_str());
    transfer.TransferString(text, fieldName, metaFlags);
    if (name != text.c_str())
        name.AssignText(text.c_str(), kMemString);
    transfer.Align();
}
