#include "Managed/TovraEngine/TovraEngineAssembly.h"

#include "Managed/TovraEngine/Animation.h"
#include "Managed/TovraEngine/ApiString.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/AsyncRequests.h"
#include "Managed/TovraEngine/AttributeHelperEngine.h"
#include "Managed/TovraEngine/Animator.h"
#include "Managed/TovraEngine/AvatarBones.h"
#include "Managed/TovraEngine/Audio.h"
#include "Managed/TovraEngine/AudioSettings.h"
#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/CullingGroup.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Display.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/Events/EventClasses.h"
#include "Managed/TovraEngine/Event.h"
#include "Managed/TovraEngine/GUIElements.h"
#include "Managed/TovraEngine/GUILayoutCells.h"
#include "Managed/TovraEngine/GUI.h"
#include "Managed/TovraEngine/GUIAutoLayout.h"
#include "Managed/TovraEngine/GUILayoutUtility.h"
#include "Managed/TovraEngine/GUISkin.h"
#include "Managed/TovraEngine/GUITargetAttribute.h"
#include "Managed/TovraEngine/GUIUtility.h"
#include "Managed/TovraEngine/GameCenterPlatform.h"
#include "Managed/TovraEngine/Gizmos.h"
#include "Managed/TovraEngine/Graphics.h"
#include "Managed/TovraEngine/Input.h"
#include "Managed/TovraEngine/Light.h"
#include "Managed/TovraEngine/ParticleEmitter.h"
#include "Managed/TovraEngine/ParticleSystem.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/MasterServer.h"
#include "Managed/TovraEngine/Networking.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Physics2D.h"
#include "Managed/TovraEngine/Playable.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Managed/TovraEngine/QualitySettings.h"
#include "Managed/TovraEngine/RectTransform.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/RectTransformUtility.h"
#include "Managed/TovraEngine/SceneManagement.h"
#include "Managed/TovraEngine/Screen.h"
#include "Managed/TovraEngine/SendMouseEvents.h"
#include "Managed/TovraEngine/Serialization.h"
#include "Managed/TovraEngine/SetupCoroutine.h"
#include "Managed/TovraEngine/Sprite.h"
#include "Managed/TovraEngine/StackTraceUtility.h"
#include "Managed/TovraEngine/StateMachineBehaviour.h"
#include "Managed/TovraEngine/SystemInfo.h"
#include "Managed/TovraEngine/TextGenerator.h"
#include "Managed/TovraEngine/WWW.h"
#include "Managed/TovraEngine/WebForm.h"
#include "Managed/TovraEngine/WebTranscoder.h"
#include "Managed/TovraEngine/TextRendering.h"
#include "Managed/TovraEngine/Texture.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/TovraException.h"
#include "Managed/TovraEngine/TrackedReference.h"
#include "Managed/TovraEngine/StencilEnums.h"
#include "Managed/TovraEngine/Transform.h"
#include "Managed/TovraEngine/UIVertex.h"
#include "Managed/TovraEngine/UnhandledExceptionHandler.h"
#include "Managed/TovraEngine/ValueClasses.h"
#include "Managed/TovraEngine/ValueTypes.h"
#include "Managed/TovraEngine/YieldInstructions.h"
#include "Managed/TovraEngine/iOSAdsAndNotifications.h"

namespace
{
void DeclareTovraEngineClasses()
{
    qorvax::ClassOf<TovraEngine::HideFlags>();
    qorvax::ClassOf<TovraEngine::StencilOp>();
    qorvax::ClassOf<TovraEngine::CompareFunction>();
    qorvax::ClassOf<TovraEngine::ColorWriteMask>();
    qorvax::ClassOf<TovraEngine::PrimitiveType>();
    qorvax::ClassOf<TovraEngine::SendMessageOptions>();
    qorvax::ClassOf<TovraEngine::Object>();
    qorvax::ClassOf<TovraEngine::Component>();
    qorvax::ClassOf<TovraEngine::Transform>();
    qorvax::ClassOf<TovraEngine::Transform::Enumerator>();
    qorvax::ClassOf<TovraEngine::Space>();
    qorvax::ClassOf<TovraEngine::Behaviour>();
    qorvax::ClassOf<TovraEngine::GameObject>();
    qorvax::ClassOf<TovraEngine::Resources>();
    qorvax::ClassOf<TovraEngine::TrackedReference>();
    qorvax::ClassOf<TovraEngine::QorvaxBehaviour>();
    qorvax::ClassOf<TovraEngine::ScriptableObject>();
    qorvax::ClassOf<TovraEngine::Rigidbody>();
    qorvax::ClassOf<TovraEngine::Collider>();
    qorvax::ClassOf<TovraEngine::ContactPoint>();
    qorvax::ClassOf<TovraEngine::CapsuleCollider>();
    qorvax::ClassOf<TovraEngine::CharacterController>();
    qorvax::ClassOf<TovraEngine::RaycastHit>();
    qorvax::ClassOf<TovraEngine::Physics>();
    qorvax::ClassOf<TovraEngine::Collision>();
    qorvax::ClassOf<TovraEngine::ControllerColliderHit>();
    qorvax::ClassOf<TovraEngine::Rigidbody2D>();
    qorvax::ClassOf<TovraEngine::Collider2D>();
    qorvax::ClassOf<TovraEngine::RaycastHit2D>();
    qorvax::ClassOf<TovraEngine::Physics2D>();
    qorvax::ClassOf<TovraEngine::ContactPoint2D>();
    qorvax::ClassOf<TovraEngine::Collision2D>();
    qorvax::ClassOf<TovraEngine::Shader>();
    qorvax::ClassOf<TovraEngine::Texture>();
    qorvax::ClassOf<TovraEngine::Material>();
    qorvax::ClassOf<TovraEngine::TextureFormat>();
    qorvax::ClassOf<TovraEngine::RenderTextureFormat>();
    qorvax::ClassOf<TovraEngine::FilterMode>();
    qorvax::ClassOf<TovraEngine::Texture2D>();
    qorvax::ClassOf<TovraEngine::CombineInstance>();
    qorvax::ClassOf<TovraEngine::Mesh>();
    qorvax::ClassOf<TovraEngine::MeshFilter>();
    qorvax::ClassOf<TovraEngine::Rendering::ShadowCastingMode>();
    qorvax::ClassOf<TovraEngine::SortingLayer>();
    qorvax::ClassOf<TovraEngine::Renderer>();
    qorvax::ClassOf<TovraEngine::MeshRenderer>();
    qorvax::ClassOf<TovraEngine::SkinnedMeshRenderer>();
    qorvax::ClassOf<TovraEngine::SpriteMeshType>();
    qorvax::ClassOf<TovraEngine::Sprite>();
    qorvax::ClassOf<TovraEngine::SpriteRenderer>();
    qorvax::ClassOf<TovraEngine::Sprites::DataUtility>();
    qorvax::ClassOf<TovraEngine::InternalDrawTextureArguments>();
    qorvax::ClassOf<TovraEngine::Graphics>();
    qorvax::ClassOf<TovraEngine::ColorSpace>();
    qorvax::ClassOf<TovraEngine::QualitySettings>();
    qorvax::ClassOf<TovraEngine::YieldInstruction>();
    qorvax::ClassOf<TovraEngine::Coroutine>();
    qorvax::ClassOf<TovraEngine::WaitForSeconds>();
    qorvax::ClassOf<TovraEngine::WaitForEndOfFrame>();
    qorvax::ClassOf<TovraEngine::WaitForFixedUpdate>();
    qorvax::ClassOf<TovraEngine::AsyncOperation>();
    qorvax::ClassOf<TovraEngine::TovraException>();
    qorvax::ClassOf<TovraEngine::SetupCoroutine>();
    qorvax::ClassOf<TovraEngine::StackTraceUtility>();
    qorvax::ClassOf<TovraEngine::UnhandledExceptionHandler>();
    qorvax::ClassOf<TovraEngine::LogType>();
    qorvax::ClassOf<TovraEngine::ILogSink>();
    qorvax::ClassOf<TovraEngine::DebugLogHandler>();
    qorvax::ClassOf<TovraEngine::IScriptLogger>();
    qorvax::ClassOf<TovraEngine::ScriptLogger>();
    qorvax::ClassOf<TovraEngine::Debug>();
    qorvax::ClassOf<TovraEngine::RequiredComponentsAttribute>();
    qorvax::ClassOf<TovraEngine::SingleComponentAttribute>();
    qorvax::ClassOf<TovraEngine::RunInEditorAttribute>();
    qorvax::ClassOf<TovraEngine::AttributeHelperEngine>();
    qorvax::ClassOf<TovraEngine::DisplaysUpdatedCallback>();
    qorvax::ClassOf<TovraEngine::Display>();
    qorvax::ClassOf<TovraEngine::Vector2>();
    qorvax::ClassOf<TovraEngine::Vector3>();
    qorvax::ClassOf<TovraEngine::Vector4>();
    qorvax::ClassOf<TovraEngine::Quaternion>();
    qorvax::ClassOf<TovraEngine::Rect>();
    qorvax::ClassOf<TovraEngine::Matrix4x4>();
    qorvax::ClassOf<TovraEngine::Bounds>();
    qorvax::ClassOf<TovraEngine::Ray>();
    qorvax::ClassOf<TovraEngine::Plane>();
    qorvax::ClassOf<TovraEngine::Color>();
    qorvax::ClassOf<TovraEngine::Color32>();
    qorvax::ClassOf<TovraEngine::LayerMask>();
    qorvax::ClassOf<TovraEngine::Keyframe>();
    qorvax::ClassOf<TovraEngine::FloatLimits>();
    qorvax::ClassOf<TovraEngine::Mathf>();
    qorvax::ClassOf<TovraEngine::Random>();
    qorvax::ClassOf<TovraEngine::TouchPhase>();
    qorvax::ClassOf<TovraEngine::TouchType>();
    qorvax::ClassOf<TovraEngine::IMECompositionMode>();
    qorvax::ClassOf<TovraEngine::Touch>();
    qorvax::ClassOf<TovraEngine::Input>();
    qorvax::ClassOf<TovraEngine::TouchScreenKeyboardType>();
    qorvax::ClassOf<TovraEngine::TouchScreenKeyboard_InternalConstructorHelperArguments>();
    qorvax::ClassOf<TovraEngine::TouchScreenKeyboard>();
    qorvax::ClassOf<TovraEngine::AnimationCurve>();
    qorvax::ClassOf<TovraEngine::PlayMode>();
    qorvax::ClassOf<TovraEngine::WrapMode>();
    qorvax::ClassOf<TovraEngine::AnimationClip>();
    qorvax::ClassOf<TovraEngine::AnimationState>();
    qorvax::ClassOf<TovraEngine::Animation>();
    qorvax::ClassOf<TovraEngine::Animation::Enumerator>();
    qorvax::ClassOf<TovraEngine::RuntimeAnimatorController>();
    qorvax::ClassOf<TovraEngine::Animator>();
    qorvax::ClassOf<TovraEngine::AnimatorStateInfo>();
    qorvax::ClassOf<TovraEngine::AnimatorTransitionInfo>();
    qorvax::ClassOf<TovraEngine::AnimatorClipInfo>();
    qorvax::ClassOf<TovraEngine::AnimationEvent>();
    qorvax::ClassOf<TovraEngine::SkeletonBone>();
    qorvax::ClassOf<TovraEngine::HumanLimit>();
    qorvax::ClassOf<TovraEngine::HumanBone>();
    qorvax::ClassOf<TovraEngine::Gradient>();
    qorvax::ClassOf<TovraEngine::RectOffset>();
    qorvax::ClassOf<TovraEngine::GUIStyle>();
    qorvax::ClassOf<TovraEngine::GUIStyleState>();
    qorvax::ClassOf<TovraEngine::Internal_DrawArguments>();
    qorvax::ClassOf<TovraEngine::Internal_DrawWithTextSelectionArguments>();
    qorvax::ClassOf<TovraEngine::GUIContent>();
    qorvax::ClassOf<TovraEngine::Event>();
    qorvax::ClassOf<TovraEngine::GUISettings>();
    qorvax::ClassOf<TovraEngine::GUISkinChangedCallback>();
    qorvax::ClassOf<TovraEngine::GUISkin>();
    qorvax::ClassOf<TovraEngine::GUILayoutConstraint>();
    qorvax::ClassOf<TovraEngine::GUILayoutCell>();
    qorvax::ClassOf<TovraEngine::GUILayoutContainer>();
    qorvax::ClassOf<TovraEngine::GUIScrollContainer>();
    qorvax::ClassOf<TovraEngine::GUIGridCell>();
    qorvax::ClassOf<TovraEngine::GUIExitSignal>();
    qorvax::ClassOf<TovraEngine::GUIUtility>();
    qorvax::ClassOf<TovraEngine::GUITargetAttribute>();
    qorvax::ClassOf<TovraEngine::WindowFunction>();
    qorvax::ClassOf<TovraEngine::GUIClip>();
    qorvax::ClassOf<TovraEngine::GUI>();
    qorvax::ClassOf<TovraEngine::GUILayoutState>();
    qorvax::ClassOf<TovraEngine::GUILayoutUtility>();
    qorvax::ClassOf<TovraEngine::GUIAutoLayout>();
    qorvax::ClassOf<TovraEngine::GUIWrappedTextCell>();
    qorvax::ClassOf<TovraEngine::SerializeField>();
    qorvax::ClassOf<TovraEngine::SerializePrivateVariables>();
    qorvax::ClassOf<TovraEngine::Serialization::FormerlySerializedAsAttribute>();
    qorvax::ClassOf<TovraEngine::ISerializationCallbackReceiver>();
    TovraEngine::Events::DeclareEventClasses();
    qorvax::ClassOf<TovraEngine::UIVertex>();
    qorvax::ClassOf<TovraEngine::RenderMode>();
    qorvax::ClassOf<TovraEngine::WillRenderCanvases>();
    qorvax::ClassOf<TovraEngine::Canvas>();
    qorvax::ClassOf<TovraEngine::IRaycastLocationFilter>();
    qorvax::ClassOf<TovraEngine::CanvasGroup>();
    qorvax::ClassOf<TovraEngine::CanvasRenderer>();
    qorvax::ClassOf<TovraEngine::ApiString>();
    qorvax::ClassOf<TovraEngine::RuntimePlatform>();
    qorvax::ClassOf<TovraEngine::NetworkReachability>();
    qorvax::ClassOf<TovraEngine::Screen>();
    qorvax::ClassOf<TovraEngine::Time>();
    qorvax::ClassOf<TovraEngine::SystemInfo>();
    qorvax::ClassOf<TovraEngine::Profiler>();
    // The classes the engine resolves by name at start-up.
    qorvax::ClassOf<TovraEngine::LogMessageCallback>();
    qorvax::ClassOf<TovraEngine::Application>();
    qorvax::ClassOf<TovraEngine::AssemblyIsEditorAssembly>();
    qorvax::ClassOf<TovraEngine::ResourceRequest>();
    qorvax::ClassOf<TovraEngine::AssetBundle>();
    qorvax::ClassOf<TovraEngine::TextAsset>();
    qorvax::ClassOf<TovraEngine::PlayerPrefs>();
    qorvax::ClassOf<TovraEngine::HideInInspector>();
    qorvax::ClassOf<TovraEngine::ParameterDefaultAttribute>();
    qorvax::ClassOf<TovraEngine::DefaultOverloadAttribute>();
    qorvax::ClassOf<TovraEngine::InternalCallMarkerAttribute>();
    qorvax::ClassOf<TovraEngine::ResultTypeRuleAttribute>();
    qorvax::ClassOf<TovraEngine::InspectorCommandAttribute>();
    qorvax::ClassOf<TovraEngine::SelectionRootAttribute>();
    qorvax::ClassOf<TovraEngine::ScriptingUseMarkerAttribute>();
    qorvax::ClassOf<TovraEngine::ScriptingKeepMarkerAttribute>();
    qorvax::ClassOf<TovraEngine::ApiMarkerAttribute>();
    qorvax::ClassOf<TovraEngine::EngineAssemblyMarkerAttribute>();
    qorvax::ClassOf<TovraEngine::ComponentMenuAttribute>();
    qorvax::ClassOf<TovraEngine::ValueRangeAttribute>();
    qorvax::ClassOf<TovraEngine::FieldAttributeBase>();
    qorvax::ClassOf<TovraEngine::SpacingAttribute>();
    qorvax::ClassOf<TovraEngine::MultilineTextAttribute>();
    qorvax::ClassOf<TovraEngine::HoverTextAttribute>();
    qorvax::ClassOf<TovraEngine::PreferencesException>();
    qorvax::ClassOf<TovraEngine::SceneManagement::LoadSceneMode>();
    qorvax::ClassOf<TovraEngine::SceneManagement::Scene>();
    qorvax::ClassOf<TovraEngine::SceneManagement::SceneManager>();
    qorvax::ClassOf<TovraEngine::AssetBundleCreateRequest>();
    qorvax::ClassOf<TovraEngine::AssetBundleRequest>();
    qorvax::ClassOf<TovraEngine::AudioConfigurationChangeHandler>();
    qorvax::ClassOf<TovraEngine::AudioSettings>();
    qorvax::ClassOf<TovraEngine::PCMReaderCallback>();
    qorvax::ClassOf<TovraEngine::PCMSetPositionCallback>();
    qorvax::ClassOf<TovraEngine::AudioClip>();
    qorvax::ClassOf<TovraEngine::AudioSource>();
    qorvax::ClassOf<TovraEngine::RenderTexture>();
    qorvax::ClassOf<TovraEngine::CameraCallback>();
    qorvax::ClassOf<TovraEngine::Camera>();
    qorvax::ClassOf<TovraEngine::RenderingPath>();
    qorvax::ClassOf<TovraEngine::CameraClearFlags>();
    qorvax::ClassOf<TovraEngine::DepthTextureMode>();
    qorvax::ClassOf<TovraEngine::QueryTriggerInteraction>();
    qorvax::ClassOf<TovraEngine::Light>();
    qorvax::ClassOf<TovraEngine::SystemVisitor>();
    qorvax::ClassOf<TovraEngine::ParticleSystem>();
    qorvax::ClassOf<TovraEngine::ParticleEmitter>();
    qorvax::ClassOf<TovraEngine::Gizmos>();
    qorvax::ClassOf<TovraEngine::CullingStateRecord>();
    qorvax::ClassOf<TovraEngine::CullingStateChanged>();
    qorvax::ClassOf<TovraEngine::CullingGroup>();
    qorvax::ClassOf<TovraEngine::Experimental::Director::PlayState>();
    qorvax::ClassOf<TovraEngine::Experimental::Director::FrameData>();
    qorvax::ClassOf<TovraEngine::Experimental::Director::Playable>();
    qorvax::ClassOf<TovraEngine::Experimental::Director::AnimatorControllerPlayable>();
    qorvax::ClassOf<TovraEngine::iOS::ADBannerView>();
    qorvax::ClassOf<TovraEngine::iOS::ADInterstitialAd>();
    qorvax::ClassOf<TovraEngine::iOS::LocalNotification>();
    qorvax::ClassOf<TovraEngine::iOS::RemoteNotification>();
    qorvax::ClassOf<TovraEngine::iOS::NotificationServices>();
    qorvax::ClassOf<TovraEngine::iOS::Device>();
    qorvax::ClassOf<TovraEngine::NetworkPlayer>();
    qorvax::ClassOf<TovraEngine::NetworkViewID>();
    qorvax::ClassOf<TovraEngine::NetworkMessageInfo>();
    qorvax::ClassOf<TovraEngine::NetworkView>();
    qorvax::ClassOf<TovraEngine::BitStream>();
    qorvax::ClassOf<TovraEngine::HostData>();
    qorvax::ClassOf<TovraEngine::MasterServer>();
    qorvax::ClassOf<TovraEngine::RPC>();
    qorvax::ClassOf<TovraEngine::ReapplyDrivenProperties>();
    qorvax::ClassOf<TovraEngine::RectTransform>();
    qorvax::ClassOf<TovraEngine::DrivenRectTransformTracker>();
    qorvax::ClassOf<TovraEngine::RectTransformUtility>();
    qorvax::ClassOf<TovraEngine::GUIElement>();
    qorvax::ClassOf<TovraEngine::GUILayer>();
    qorvax::ClassOf<TovraEngine::GUITexture>();
    qorvax::ClassOf<TovraEngine::FontStyle>();
    qorvax::ClassOf<TovraEngine::CharacterInfo>();
    qorvax::ClassOf<TovraEngine::Font>();
    qorvax::ClassOf<TovraEngine::Font::TextureRebuildCallback>();
    qorvax::ClassOf<TovraEngine::Font::TextureRebuiltHandler>();
    qorvax::ClassOf<TovraEngine::TextAnchor>();
    qorvax::ClassOf<TovraEngine::UICharInfo>();
    qorvax::ClassOf<TovraEngine::UILineInfo>();
    qorvax::ClassOf<TovraEngine::TextLayoutSettings>();
    qorvax::ClassOf<TovraEngine::TextGenerator>();
    qorvax::ClassOf<TovraEngine::WWW>();
    qorvax::ClassOf<TovraEngine::WebForm>();
    qorvax::ClassOf<TovraEngine::WebTranscoder>();
    qorvax::ClassOf<TovraEngine::TextMesh>();
    qorvax::ClassOf<TovraEngine::GUIText>();
    qorvax::ClassOf<TovraEngine::HitInfo>();
    qorvax::ClassOf<TovraEngine::SendMouseEvents>();
    qorvax::ClassOf<TovraEngine::StateMachineBehaviour>();
    qorvax::ClassOf<TovraEngine::SharedBetweenAnimatorsAttribute>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::GameCenter::GcUserProfileData>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::GameCenter::GcAchievementData>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::GameCenter::GcScoreData>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::GameCenter::GameCenterPlatform>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::GameCenter::GcLeaderboard>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::UserState>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::UserScope>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::TimeScope>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::SocialLocalUser>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::SocialAchievementDescription>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::SocialAchievement>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::SocialScore>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::SocialRange>();
    qorvax::ClassOf<TovraEngine::SocialPlatforms::SocialLeaderboard>();
}
} // namespace

void RegisterTovraEngineAssembly()
{
    qorvax::RegisterAssemblyDefinition("TovraEngine.dll", &DeclareTovraEngineClasses);
}
