#include "Managed/TovraEngine.UI/Graphics/MiscObjectUtil.h"

#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Transform.h"

namespace TovraEngine::UI
{
void MiscObjectUtil::DestroySafe(TovraEngine::Object* obj)
{
    if (TovraEngine::Object::op_Equality(obj, nullptr)) return;
    if (!Application::get_isPlaying())
    {
        TovraEngine::Object::DestroyImmediate(obj);
        return;
    }
    if (obj->GetClass()->IsSubclassOf(qorvax::ClassOf<GameObject>()))
        static_cast<GameObject*>(obj)->get_transform()->set_parent(nullptr);
    TovraEngine::Object::Destroy(obj);
}

void MiscObjectUtil::DestroyImmediateSafe(TovraEngine::Object* obj)
{
    if (TovraEngine::Object::op_Equality(obj, nullptr)) return;
    if (Application::get_isEditor())
        TovraEngine::Object::DestroyImmediate(obj);
    else
        TovraEngine::Object::Destroy(obj);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::MiscObjectUtil);
