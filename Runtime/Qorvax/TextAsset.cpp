#include "Runtime/Qorvax/TextAsset.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"

IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

void TextAsset::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(TextAsset, NamedObject, &ProduceHelper<TextAsset>, false);
}

TextAsset::TextAsset(MemoryLabel label) : NamedObject(label)
{
}

bool TextAsset::AssignScriptText(const std::string& text)
{
    m_Script = text;
    return true;
}

void TextAsset::SetScriptText(const std::string& text)
{
    AssignScriptText(text);
}

const std::string& TextAsset::GetDefinedName() const
{
    static const std::string empty;
    return empty;
}
