#pragma once
// An asset holding a text or a byte blob imported from a file; the base of script and shader
// assets, which reuse its text storage.
#include <string>

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Serialize/TransferFlags.h"

class TextAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(TextAsset, NamedObject, 49, "TextAsset")
    DECLARE_OBJECT_SERIALIZE()

    explicit TextAsset(MemoryLabel label);

    virtual bool AssignScriptText(const std::string& text);
    virtual void SetScriptText(const std::string& text);
    // The name the contents define; empty for a plain text asset.
    virtual const std::string& GetDefinedName() const;

    // Bytes, zeros included; no terminator is assumed.
    const std::string& GetScriptText() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& path) { m_PathName = path; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Script, "m_Script", kScriptMetaFlags);
        transfer.Transfer(m_PathName, "m_PathName", kMetaHideInEditor);
    }

    enum : UInt32 { kScriptMetaFlags = 0x4000001 };

protected:
    std::string m_PathName;
    std::string m_Script;
};
