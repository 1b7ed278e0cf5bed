#include "Managed/Game/Screens/SoundSource.h"

#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

te::AudioSource* SoundSource::Init(qorvax::String* path, int32_t mode, float volume, te::Vector3 position)
{
    clipName = path;
    te::AudioClip* clip = ResourceUtil::LoadAudioClip(path);
    if (clip == nullptr)
        return nullptr;
    audioSource = get_gameObject()->AddComponent<te::AudioSource>();
    audioSource->set_clip(clip);
    return Play(mode, volume, position);
}

te::AudioSource* SoundSource::Play(int32_t mode, float volume, te::Vector3 position)
{
    if (te::Object::op_Equality(audioSource, nullptr))
        return nullptr;
    if (position == te::Vector3{0.0f, 0.0f, 0.0f})
        audioSource->set_spatialBlend(0.0f);
    else
    {
        audioSource->set_minDistance(5.0f);
        audioSource->set_spatialBlend(1.0f);
        get_transform()->set_position(position);
    }
    audioSource->set_loop(mode == 2);
    audioSource->set_volume(volume);
    audioSource->Play();
    return audioSource;
}

void SoundSource::Update()
{
    if (!te::Object::op_Equality(audioSource, nullptr) && audioSource->get_isPlaying())
        return;
    get_gameObject()->SetActive(false);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SoundSource);
