#include "Managed/TovraEngine.UI/Graphics/RectClipperRegistry.h"

#include "Managed/TovraEngine/Debug.h"

namespace TovraEngine::UI
{
RectClipperRegistry* RectClipperRegistry::get_instance()
{
    if (s_Instance == nullptr) s_Instance = qorvax::New<RectClipperRegistry>();
    return s_Instance;
}

void RectClipperRegistry::Register(IRectClipper* c)
{
    if (c == nullptr) return;
    get_instance()->m_Clippers->AddUnique(qorvax::detail::CrossCast<qorvax::Object>(c));
}

void RectClipperRegistry::Unregister(IRectClipper* c)
{
    if (c == nullptr) return;
    get_instance()->m_Clippers->Remove(qorvax::detail::CrossCast<qorvax::Object>(c));
}

void RectClipperRegistry::ApplyAllClipping()
{
    for (int32_t i = 0; i < m_Clippers->get_Count(); ++i)
    {
        qorvax::Object* clipper = m_Clippers->get_Item(i);
        try
        {
            qorvax::detail::CrossCast<IRectClipper>(clipper)->ApplyClipping();
        }
        catch (const qorvax::ManagedException& e)
        {
            const bool engineObject = clipper->GetClass()->IsSubclassOf(qorvax::ClassOf<TovraEngine::Object>());
            Debug::LogException(e.Get(), engineObject ? static_cast<TovraEngine::Object*>(clipper) : nullptr);
        }
    }
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::RectClipperRegistry);
