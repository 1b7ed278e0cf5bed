#include "Managed/TovraEngine/GUIContent.h"

namespace TovraEngine
{
GUIContent* GUIContent::s_None = nullptr;
GUIContent* GUIContent::s_Text = nullptr;
GUIContent* GUIContent::s_Image = nullptr;
GUIContent* GUIContent::s_TextImage = nullptr;

void GUIContent::ctor()
{
    m_Text = qorvax::StringNew("");
    m_Image = nullptr;
    m_Tooltip = qorvax::StringNew("");
}

void GUIContent::ctor(qorvax::String* text)
{
    ctor();
    m_Text = text;
}

void GUIContent::ctor(Texture* image)
{
    ctor();
    m_Image = image;
}

void GUIContent::ctor(GUIContent* other)
{
    if (other == nullptr) qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    m_Text = other->m_Text;
    m_Image = other->m_Image;
    m_Tooltip = other->m_Tooltip;
}

GUIContent* GUIContent::get_none()
{
    if (s_None == nullptr) s_None = qorvax::New<GUIContent>();
    return s_None;
}

GUIContent* GUIContent::Scratch(qorvax::String* text)
{
    if (s_Text == nullptr) s_Text = qorvax::New<GUIContent>();
    s_Text->m_Text = text;
    s_Text->m_Tooltip = qorvax::StringNew("");
    return s_Text;
}

GUIContent* GUIContent::ScratchImage(Texture* image)
{
    if (s_Image == nullptr) s_Image = qorvax::New<GUIContent>();
    s_Image->m_Image = image;
    s_Image->m_Tooltip = qorvax::StringNew("");
    return s_Image;
}

GUIContent* GUIContent::ScratchTextImage(qorvax::String* text, Texture* image)
{
    if (s_TextImage == nullptr) s_TextImage = qorvax::New<GUIContent>();
    s_TextImage->m_Text = text;
    s_TextImage->m_Image = image;
    return s_TextImage;
}

void GUIContent::ClearScratch()
{
    if (s_Text != nullptr)
    {
        s_Text->m_Text = nullptr;
        s_Text->m_Tooltip = qorvax::StringNew("");
    }
    if (s_Image != nullptr)
    {
        s_Image->m_Image = nullptr;
        s_Image->m_Tooltip = qorvax::StringNew("");
    }
    if (s_TextImage != nullptr)
    {
        s_TextImage->m_Text = nullptr;
        s_TextImage->m_Image = nullptr;
    }
}

qorvax::Array<GUIContent*>* GUIContent::ScratchArray(qorvax::Array<qorvax::String*>* texts)
{
    if (texts == nullptr) qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    auto* contents = qorvax::NewArray<GUIContent*>(texts->Length());
    for (int32_t i = 0; i < texts->Length(); ++i)
    {
        GUIContent* content = qorvax::New<GUIContent>();
        content->m_Text = (*texts)[i];
        (*contents)[i] = content;
    }
    return contents;
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::GUIContent);
