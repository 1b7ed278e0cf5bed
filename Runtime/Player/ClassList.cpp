// The class list of the program: every class identifier that serialized data may name, with its
// name, base and abstract flag, and the callbacks each class registers. A class that is not built
// yet is registered from its row alone (no factory), so files naming it still resolve its record;
// its own register function replaces the row's when the class arrives.
#include <cstddef>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/LegacyParticleAnimator.h"
#include "Runtime/Particles/Legacy/LegacyParticleWorldCollider.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Effects/FlareManager.h"
#include "Runtime/Rendering/Effects/GUILayer.h"
#include "Runtime/Rendering/Effects/GUITexture.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Rendering/Lights/LightProbes.h"
#include "Runtime/Rendering/Settings/RenderSettings.h"
#include "Runtime/Rendering/Settings/SceneSettings.h"
#include "Runtime/Rendering/WindZone.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/TextAsset.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/LightmapSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/FontSystem.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
struct ClassEntry
{
    int classID;
    ClassCallback registerCallback;
    ClassCallback initCallback;
    ClassCallback postInitCallback;
    ClassCallback cleanupCallback;
};

const ClassEntry kClassEntries[] = {
    {1, &Tovra::GameObject::RegisterInClassRegistry, &Tovra::GameObject::InitializeClass, nullptr,
     &Tovra::GameObject::CleanupClass},
    {2, &Tovra::Component::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {3, &LevelGameManager::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {4, &Transform::RegisterInClassRegistry, &Transform::InitializeClass, nullptr, &Transform::CleanupClass},
    {5, &TimeManager::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {6, &GlobalGameManager::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {8, &Behaviour::RegisterInClassRegistry, &CreateBehaviourManagers, nullptr, &DestroyBehaviourManagers},
    {9, &GameManager::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {11, &AudioManager::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {12, &LegacyParticleAnimator::RegisterInClassRegistry, &LegacyParticleAnimator::InitializeClass, nullptr, nullptr},
    {13, &InputManager::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {15, &EllipsoidParticleEmitter::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {18, &EditorExtension::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {19, &Physics2DSettings::RegisterInClassRegistry, &Physics2DSettings::InitializeClass, nullptr,
     &Physics2DSettings::CleanupClass},
    {20, &Camera::RegisterInClassRegistry, &Camera::InitializeClass, nullptr, nullptr},
    {21, &Material::RegisterInClassRegistry, &Material::InitializeClass, nullptr, &Material::CleanupClass},
    {23, &MeshRenderer::RegisterInClassRegistry, &MeshRenderer::InitializeClass, nullptr, nullptr},
    {25, &Renderer::RegisterInClassRegistry, &Renderer::InitializeClass, nullptr, &Renderer::CleanupClass},
    {27, &Texture::RegisterInClassRegistry, &Texture::InitializeClass, nullptr, &Texture::CleanupClass},
    {28, &Texture2D::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {29, &SceneSettings::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {30, &GraphicsSettings::RegisterInClassRegistry, &GraphicsSettings::InitializeClass, nullptr, &GraphicsSettings::CleanupClass},
    {33, &MeshFilter::RegisterInClassRegistry, &MeshFilter::InitializeClass, nullptr, nullptr},
    {43, &Mesh::RegisterInClassRegistry, &Mesh::InitializeClass, nullptr, &Mesh::CleanupClass},
    {47, &QualitySettings::RegisterInClassRegistry, &QualitySettings::InitializeClass, nullptr, &QualitySettings::CleanupClass},
    {48, &Shader::RegisterInClassRegistry, nullptr, nullptr, &Shader::CleanupShaderAsset},
    {49, &TextAsset::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {53, &Collider2D::RegisterInClassRegistry, &Collider2D::InitializeClass, nullptr, nullptr},
    {54, &Rigidbody::RegisterInClassRegistry, &Rigidbody::InitializeClass, nullptr, nullptr},
    {55, &PhysicsManager::RegisterInClassRegistry, &PhysicsManager::InitializeClass, nullptr, &PhysicsManager::CleanupClass},
    {56, &Collider::RegisterInClassRegistry, &Collider::InitializeClass, nullptr, nullptr},
    {58, &CircleCollider2D::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {64, &MeshCollider::RegisterInClassRegistry, &MeshCollider::InitializeClass, nullptr, nullptr}, {65, &BoxCollider::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {74, &AnimationClip::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {76, &LegacyParticleWorldCollider::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {78, &TagManager::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {81, &AudioListener::RegisterInClassRegistry, &AudioListener::InitializeClass, nullptr, nullptr}, {82, &AudioSource::RegisterInClassRegistry, &AudioSource::InitializeClass, nullptr, nullptr}, {83, &AudioClip::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {84, &RenderTexture::RegisterInClassRegistry, &RenderTexture::InitializeClass, nullptr, &RenderTexture::CleanupClass},
    {88, &ParticleEmitter::RegisterInClassRegistry, &ParticleEmitter::InitializeClass, nullptr, &ParticleEmitter::CleanupClass}, {89, &Cubemap::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {92, &GUILayer::RegisterInClassRegistry, &GUILayer::InitializeClass, nullptr, &GUILayer::CleanupClass}, {93, &RuntimeAnimatorController::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {94, &ScriptMapper::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {95, &Animator::RegisterInClassRegistry, &Animator::InitializeClass, nullptr, &Animator::CleanupClass},
    {98, &DelayedCallManager::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {102, &TextRenderingPrivate::TextMesh::RegisterInClassRegistry, &TextRenderingPrivate::TextMesh::InitializeClass, nullptr, nullptr},
    {104, &RenderSettings::RegisterInClassRegistry, &RenderSettings::InitializeClass, &RenderSettings::PostInitializeClass, &RenderSettings::CleanupClass},
    {108, &Light::RegisterInClassRegistry, &Light::InitializeClass, nullptr, &Light::CleanupClass}, {111, &Animation::RegisterInClassRegistry, &Animation::InitializeClass, nullptr, &Animation::CleanupClass}, {114, &QorvaxBehaviour::RegisterInClassRegistry, &QorvaxBehaviour::InitializeClass, nullptr, &QorvaxBehaviour::CleanupClass},
    {115, &QorvaxScript::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {116, &QorvaxManager::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {117, &Texture3D::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {124, &FlareLayer::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {128, &TextRenderingPrivate::Font::RegisterInClassRegistry, &InitializeFontSystem, nullptr, &CleanupFontSystem},
    {129, &PlayerSettings::RegisterInClassRegistry, &PlayerSettings::InitializeClass, nullptr, &PlayerSettings::CleanupClass},
    {130, &NamedObject::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {131, &GUITexture::RegisterInClassRegistry, nullptr, nullptr, &GUITexture::CleanupClass}, {132, &TextRenderingPrivate::GUIText::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {133, &GUIElement::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {134, &PhysicMaterial::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {136, &CapsuleCollider::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {137, &SkinnedMeshRenderer::RegisterInClassRegistry, &SkinnedMeshRenderer::InitializeClass, nullptr, &SkinnedMeshRenderer::CleanupClass}, {141, &BuildSettings::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {142, &AssetBundle::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {143, &CharacterController::RegisterInClassRegistry, &CharacterController::InitializeClass, nullptr, &CharacterController::CleanupClass}, {147, &ResourceManager::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {148, &NetworkView::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {149, &NetworkManager::RegisterInClassRegistry, &NetworkManager::InitializeClass, nullptr, &NetworkManager::CleanupClass}, {150, &PreloadData::RegisterInClassRegistry, &PreloadData::InitializeClass, nullptr, &PreloadData::CleanupClass}, {155, &MasterServerInterface::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {157, &LightmapSettings::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {180, &AudioBehaviour::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {182, &WindZone::RegisterInClassRegistry, &WindZone::InitializeClass, nullptr, nullptr}, {183, &Cloth::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {184, &ProcKitArchive::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {185, &ProceduralMaterial::RegisterInClassRegistry, &ProceduralMaterial::InitializeClass, nullptr, &ProceduralMaterial::CleanupClass},
    {186, &ProceduralTexture::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {198, &ParticleSystem::RegisterInClassRegistry, &ParticleSystem::InitializeClass, nullptr, &ParticleSystem::CleanupClass}, {199, &ParticleSystemRenderer::RegisterInClassRegistry, &ParticleSystemRenderer::InitializeClass, nullptr, &ParticleSystemRenderer::CleanupClass},
    {207, &Motion::RegisterInClassRegistry, nullptr, nullptr, nullptr}, {212, &SpriteRenderer::RegisterInClassRegistry, &SpriteRenderer::InitializeClass, nullptr, &SpriteRenderer::CleanupClass}, {213, &Sprite::RegisterInClassRegistry, &Sprite::InitializeClass, nullptr, &Sprite::CleanupClass},
    {222, &UI::CanvasRenderer::RegisterInClassRegistry, &UI::CanvasRenderer::InitializeClass, nullptr, nullptr},
    {223, &UI::Canvas::RegisterInClassRegistry, &UI::Canvas::InitializeClass, nullptr, &UI::Canvas::CleanupClass},
    {224, &UI::RectTransform::RegisterInClassRegistry, &UI::RectTransform::InitializeClass, nullptr, nullptr},
    {225, &UI::CanvasGroup::RegisterInClassRegistry, &UI::CanvasGroup::InitializeClass, nullptr, nullptr},
    {258, &LightProbes::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {271, &SampleClip::RegisterInClassRegistry, nullptr, nullptr, nullptr},
    {300, &RuntimeInitializeOnLoadManager::RegisterInClassRegistry, &RuntimeInitializeOnLoadManager::InitializeClass, nullptr, &RuntimeInitializeOnLoadManager::CleanupClass},
    {320, &DirectorPlayer::RegisterInClassRegistry, &DirectorPlayer::InitializeClass, nullptr, &DirectorPlayer::CleanupClass},
};

} // namespace

void RegisterGeneratedClassList()
{
    for (const ClassEntry& entry : kClassEntries)
        RegisterClassIDCallbacks(entry.classID, entry.registerCallback, entry.initCallback, entry.postInitCallback,
                                 entry.cleanupCallback);
}
