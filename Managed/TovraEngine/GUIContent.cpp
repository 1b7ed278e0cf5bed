#include "Managed/TovraEngine/GUIContent.h"

namespace TovraEngine
{
GUIContent* GUIContent::s_None = nullptr;
GUIContent* GUIContent::s_Text = nullptr;
GUIContent* GUIContent::s_Image = nullptr;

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

GUIContent* GUIContent::Temp(qorvax::String* text)
{
    if (s_Text == nullptr) s_Text = qorvax::New<GUIContent>();
    s_Text->m_Text = text;
    return s_Text;
}

GUIContent* GUIContent::TempImage(Texture* image)
{
    if (s_Image == nullptr) s_Image = qorvax::New<GUIContent>();
    s_Image->m_Image = image;
    return s_Image;
}
} // namespace TovraEngine
