#include "Managed/Game/Units/TextureToggle.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Input.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

qorvax::Action<>* TextureToggle::DoNothing()
{
    if (s_DoNothing == nullptr)
        s_DoNothing = qorvax::NewAction<>(nullptr, qorvax::ClassOf<TextureToggle>()->GetMethod("Nothing"));
    return s_DoNothing;
}

void TextureToggle::Start()
{
    te::AudioSource* source = GetComponent<te::AudioSource>();
    if (te::Object::op_Equality(source, nullptr))
    {
        source = get_gameObject()->AddComponent<te::AudioSource>();
        source->set_clip(clickSound);
        source->Stop();
    }
    te::Renderer* renderer = GetComponent<te::Renderer>();
    if (!te::Object::op_Equality(renderer, nullptr))
    {
        auto* own = qorvax::New<te::Material>();
        own->ctorWithMaterial(renderer->get_material());
        renderer->set_material(own);
    }
    savedTexture = offTexture;
}

void TextureToggle::Update()
{
    if (!te::Input::GetMouseButtonDown(0))
        return;
    te::Camera* camera = te::Camera::get_main();
    if (te::Object::op_Equality(camera, nullptr))
        return;
    te::RaycastHit hit{};
    if (!te::Physics::Raycast(camera->ScreenPointToRay(te::Input::get_mousePosition()), hit, te::Mathf::Infinity))
        return;
    te::Transform* hitTransform = hit.get_transform();
    if (!te::Object::op_Equality(hitTransform, nullptr) &&
        te::Object::op_Equality(hitTransform->get_gameObject(), get_gameObject()))
        OnClick();
}

void TextureToggle::OnClick()
{
    // Start gives the object its audio source; a click before it is silent.
    te::AudioSource* source = GetComponent<te::AudioSource>();
    const bool audible = !te::Object::op_Equality(source, nullptr);
    if (isOn)
    {
        if (audible)
            source->PlayOneShot(onSound);
        return;
    }
    if (audible)
        source->PlayOneShot(clickSound);
    Show(pressedTexture);
    qorvax::DelegateInvoke(onClick, nullptr);
    qorvax::String* restore = qorvax::StringNew(Literals::kTextureToggleRestore);
    CancelInvoke(restore);
    Invoke(restore, kRestoreDelay);
}

void TextureToggle::add_onClick(qorvax::Action<>* callback)
{
    qorvax::MulticastDelegate* combined = qorvax::DelegateCombine(onClick, callback);
    onClick = qorvax::DownCast<qorvax::Action<>>(combined);
}

void TextureToggle::remove_onClick(qorvax::Action<>* callback)
{
    qorvax::MulticastDelegate* remaining = qorvax::DelegateRemove(onClick, callback);
    onClick = qorvax::DownCast<qorvax::Action<>>(remaining);
}

bool TextureToggle::SetOn()
{
    if (!te::Object::op_Equality(onTexture, nullptr))
        Show(onTexture);
    isOn = true;
    return true;
}

void TextureToggle::SetOff()
{
    if (!te::Object::op_Equality(onTexture, nullptr))
        Show(offTexture);
    isOn = false;
}

void TextureToggle::Highlight()
{
    offTexture = highlightTexture;
    ShowOffTexture();
}

void TextureToggle::Unhighlight()
{
    offTexture = savedTexture;
    ShowOffTexture();
}

void TextureToggle::Show(te::Texture* texture)
{
    te::Renderer* renderer = GetComponent<te::Renderer>();
    if (te::Object::op_Equality(renderer, nullptr))
    {
        te::Debug::LogError(qorvax::StringNew("TextureToggle: the object has no renderer to show a texture on"));
        return;
    }
    renderer->get_material()->set_mainTexture(texture);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::TextureToggle);
