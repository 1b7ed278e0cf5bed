#include "Runtime/Qorvax/CoreScriptingClasses.h"

#include <cstddef>
#include <new>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Qorvax/ScriptingLookup.h"

namespace
{
struct CoreEntry
{
    size_t offset;
    bool isMethod;
    const char* nameSpace;
    const char* className;
    const char* methodName;
    // Optional in a build of the managed assembly: a missing entry is not reported.
    bool silent;
};

#define CORE_CLASS(member, ns, name, silent) {offsetof(CoreScriptingClasses, member), false, ns, name, nullptr, silent}
#define CORE_METHOD(member, ns, name, method, silent) {offsetof(CoreScriptingClasses, member), true, ns, name, method, silent}

const CoreEntry kCoreEntries[] = {
    CORE_CLASS(androidJNIHelperInternal, "TovraEngine", "_AndroidJNIHelper", true),
    CORE_CLASS(androidJNIHelper, "TovraEngine", "AndroidJNIHelper", true),
    CORE_CLASS(animationCurve, "TovraEngine", "AnimationCurve", false),
    CORE_CLASS(animator, "TovraEngine", "Animator", true),
    CORE_METHOD(callLogCallback, "TovraEngine", "Application", "CallLogCallback", false),
    CORE_CLASS(assemblyIsEditorAssembly, "TovraEngine", "AssemblyIsEditorAssembly", false),
    CORE_CLASS(assetBundleCreateRequest, "TovraEngine", "AssetBundleCreateRequest", false),
    CORE_CLASS(assetBundleRequest, "TovraEngine", "AssetBundleRequest", false),
    CORE_CLASS(asyncOperation, "TovraEngine", "AsyncOperation", false),
    CORE_METHOD(checkIsEditorScript, "TovraEngine", "AttributeHelperEngine", "CheckIsEditorScript", false),
    CORE_METHOD(getParentTypeDisallowingMultipleInclusion, "TovraEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion", false),
    CORE_METHOD(getRequiredComponents, "TovraEngine", "AttributeHelperEngine", "GetRequiredComponents", false),
    CORE_METHOD(invokeOnAudioConfigurationChanged, "TovraEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged", false),
    CORE_CLASS(bitStream, "TovraEngine", "BitStream", false),
    CORE_CLASS(boneWeight, "TovraEngine", "BoneWeight", true),
    CORE_CLASS(bounds, "TovraEngine", "Bounds", true),
    CORE_CLASS(cacheIndex, "TovraEngine", "CacheIndex", true),
    CORE_CLASS(camera, "TovraEngine", "Camera", true),
    CORE_METHOD(cameraFireOnPostRender, "TovraEngine", "Camera", "FireOnPostRender", false),
    CORE_METHOD(cameraFireOnPreCull, "TovraEngine", "Camera", "FireOnPreCull", false),
    CORE_METHOD(cameraFireOnPreRender, "TovraEngine", "Camera", "FireOnPreRender", false),
    CORE_CLASS(color, "TovraEngine", "Color", true),
    CORE_CLASS(color32, "TovraEngine", "Color32", true),
    CORE_CLASS(component, "TovraEngine", "Component", false),
    CORE_CLASS(coroutine, "TovraEngine", "Coroutine", false),
    CORE_METHOD(cullingGroupSendEvents, "TovraEngine", "CullingGroup", "SendEvents", false),
    CORE_CLASS(display, "TovraEngine", "Display", true),
    CORE_METHOD(displayFireDisplaysUpdated, "TovraEngine", "Display", "FireDisplaysUpdated", false),
    CORE_METHOD(displayRecreateDisplayList, "TovraEngine", "Display", "RecreateDisplayList", false),
    CORE_CLASS(playable, "TovraEngine.Experimental.Director", "Playable", false),
    CORE_CLASS(gradient, "TovraEngine", "Gradient", false),
    CORE_CLASS(gradientAlphaKey, "TovraEngine", "GradientAlphaKey", true),
    CORE_CLASS(gradientColorKey, "TovraEngine", "GradientColorKey", true),
    CORE_CLASS(hideInInspector, "TovraEngine", "HideInInspector", true),
    CORE_CLASS(hostData, "TovraEngine", "HostData", false),
    CORE_CLASS(imageEffectOpaque, "TovraEngine", "ImageEffectOpaque", true),
    CORE_CLASS(imageEffectTransformsToLDR, "TovraEngine", "ImageEffectTransformsToLDR", true),
    CORE_CLASS(adBannerView, "TovraEngine.iOS", "ADBannerView", false),
    CORE_METHOD(adBannerViewFireBannerFailedToLoad, "TovraEngine.iOS", "ADBannerView", "FireBannerFailedToLoad", false),
    CORE_METHOD(adBannerViewFireBannerWasClicked, "TovraEngine.iOS", "ADBannerView", "FireBannerWasClicked", false),
    CORE_METHOD(adBannerViewFireBannerWasLoaded, "TovraEngine.iOS", "ADBannerView", "FireBannerWasLoaded", false),
    CORE_CLASS(adInterstitialAd, "TovraEngine.iOS", "ADInterstitialAd", false),
    CORE_METHOD(adInterstitialAdFireInterstitialWasLoaded, "TovraEngine.iOS", "ADInterstitialAd", "FireInterstitialWasLoaded", false),
    CORE_METHOD(adInterstitialAdFireInterstitialWasViewed, "TovraEngine.iOS", "ADInterstitialAd", "FireInterstitialWasViewed", false),
    CORE_CLASS(localNotification, "TovraEngine.iOS", "LocalNotification", false),
    CORE_CLASS(onDemandResourcesRequest, "TovraEngine.iOS", "OnDemandResourcesRequest", true),
    CORE_CLASS(remoteNotification, "TovraEngine.iOS", "RemoteNotification", false),
    CORE_CLASS(iSerializationCallbackReceiver, "TovraEngine", "ISerializationCallbackReceiver", false),
    CORE_METHOD(iSerializationCallbackReceiverOnAfterDeserialize, "TovraEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", true),
    CORE_METHOD(iSerializationCallbackReceiverOnBeforeSerialize, "TovraEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", true),
    CORE_CLASS(keyframe, "TovraEngine", "Keyframe", false),
    CORE_CLASS(layerMask, "TovraEngine", "LayerMask", true),
    CORE_CLASS(lod, "TovraEngine", "LOD", true),
    CORE_CLASS(matrix4x4, "TovraEngine", "Matrix4x4", true),
    CORE_CLASS(qorvaxBehaviour, "TovraEngine", "QorvaxBehaviour", false),
    CORE_CLASS(networkMessageInfo, "TovraEngine", "NetworkMessageInfo", false),
    CORE_CLASS(networkPlayer, "TovraEngine", "NetworkPlayer", false),
    CORE_CLASS(networkViewID, "TovraEngine", "NetworkViewID", false),
    CORE_CLASS(object, "TovraEngine", "Object", false),
    CORE_CLASS(proceduralPropertyDescription, "TovraEngine", "ProceduralPropertyDescription", true),
    CORE_CLASS(quaternion, "TovraEngine", "Quaternion", true),
    CORE_CLASS(rect, "TovraEngine", "Rect", true),
    CORE_CLASS(rectOffset, "TovraEngine", "RectOffset", true),
    CORE_METHOD(rectTransformSendReapplyDrivenProperties, "TovraEngine", "RectTransform", "SendReapplyDrivenProperties", false),
    CORE_CLASS(commandBuffer, "TovraEngine.Rendering", "CommandBuffer", true),
    CORE_CLASS(graphicsDeviceType, "TovraEngine.Rendering", "GraphicsDeviceType", true),
    CORE_CLASS(reflectionProbeBlendInfo, "TovraEngine.Rendering", "ReflectionProbeBlendInfo", true),
    CORE_CLASS(sphericalHarmonicsL2, "TovraEngine.Rendering", "SphericalHarmonicsL2", true),
    CORE_CLASS(renderTexture, "TovraEngine", "RenderTexture", true),
    CORE_CLASS(resolution, "TovraEngine", "Resolution", true),
    CORE_CLASS(resourceRequest, "TovraEngine", "ResourceRequest", false),
    CORE_CLASS(rpc, "TovraEngine", "RPC", false),
    CORE_CLASS(scriptableObject, "TovraEngine", "ScriptableObject", false),
    CORE_METHOD(sendMouseEventsDoSendMouseEvents, "TovraEngine", "SendMouseEvents", "DoSendMouseEvents", false),
    CORE_METHOD(sendMouseEventsSetMouseMoved, "TovraEngine", "SendMouseEvents", "SetMouseMoved", false),
    CORE_CLASS(formerlySerializedAsAttribute, "TovraEngine.Serialization", "FormerlySerializedAsAttribute", false),
    CORE_CLASS(serializeField, "TovraEngine", "SerializeField", false),
    CORE_CLASS(serializePrivateVariables, "TovraEngine", "SerializePrivateVariables", false),
    CORE_CLASS(setupCoroutine, "TovraEngine", "SetupCoroutine", false),
    CORE_METHOD(setupCoroutineInvokeMember, "TovraEngine", "SetupCoroutine", "InvokeMember", false),
    CORE_METHOD(setupCoroutineInvokeMoveNext, "TovraEngine", "SetupCoroutine", "InvokeMoveNext", false),
    CORE_CLASS(sharedBetweenAnimatorsAttribute, "TovraEngine", "SharedBetweenAnimatorsAttribute", false),
    CORE_CLASS(gameCenterPlatform, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", false),
    CORE_METHOD(gameCenterAchievementCallbackWrapper, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "AchievementCallbackWrapper", false),
    CORE_METHOD(gameCenterAuthenticateCallbackWrapper, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "AuthenticateCallbackWrapper", false),
    CORE_METHOD(gameCenterClearAchievementDescriptions, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearAchievementDescriptions", false),
    CORE_METHOD(gameCenterClearFriends, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearFriends", false),
    CORE_METHOD(gameCenterClearUsers, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearUsers", false),
    CORE_METHOD(gameCenterFriendsCallbackWrapper, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "FriendsCallbackWrapper", false),
    CORE_METHOD(gameCenterLeaderboardCallbackWrapper, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "LeaderboardCallbackWrapper", false),
    CORE_METHOD(gameCenterPopulateLocalUser, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "PopulateLocalUser", false),
    CORE_METHOD(gameCenterProgressCallbackWrapper, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ProgressCallbackWrapper", false),
    CORE_METHOD(gameCenterSafeSetUserImage, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SafeSetUserImage", false),
    CORE_METHOD(gameCenterScoreCallbackWrapper, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ScoreCallbackWrapper", false),
    CORE_METHOD(gameCenterScoreLoaderCallbackWrapper, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ScoreLoaderCallbackWrapper", false),
    CORE_METHOD(gameCenterSetAchievementDescription, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetAchievementDescription", false),
    CORE_METHOD(gameCenterSetAchievementDescriptionImage, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetAchievementDescriptionImage", false),
    CORE_METHOD(gameCenterSetFriendImage, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetFriendImage", false),
    CORE_METHOD(gameCenterSetFriends, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetFriends", false),
    CORE_METHOD(gameCenterSetUser, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetUser", false),
    CORE_METHOD(gameCenterSetUserImage, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetUserImage", false),
    CORE_METHOD(gameCenterTriggerAchievementDescriptionCallback, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerAchievementDescriptionCallback", false),
    CORE_METHOD(gameCenterTriggerFriendsCallbackWrapper, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerFriendsCallbackWrapper", false),
    CORE_METHOD(gameCenterTriggerResetAchievementCallback, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerResetAchievementCallback", false),
    CORE_METHOD(gameCenterTriggerUsersCallbackWrapper, "TovraEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerUsersCallbackWrapper", false),
    CORE_CLASS(gcAchievementData, "TovraEngine.SocialPlatforms.GameCenter", "GcAchievementData", false),
    CORE_CLASS(gcAchievementDescriptionData, "TovraEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", false),
    CORE_CLASS(gcScoreData, "TovraEngine.SocialPlatforms.GameCenter", "GcScoreData", false),
    CORE_CLASS(gcUserProfileData, "TovraEngine.SocialPlatforms.GameCenter", "GcUserProfileData", false),
    CORE_METHOD(extractStackTrace, "TovraEngine", "StackTraceUtility", "ExtractStackTrace", false),
    CORE_METHOD(postprocessStacktrace, "TovraEngine", "StackTraceUtility", "PostprocessStacktrace", false),
    CORE_METHOD(extractStringFromExceptionInternal, "TovraEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal", false),
    CORE_METHOD(setProjectFolder, "TovraEngine", "StackTraceUtility", "SetProjectFolder", false),
    CORE_CLASS(stateMachineBehaviour, "TovraEngine", "StateMachineBehaviour", false),
    CORE_METHOD(registerUECatcher, "TovraEngine", "UnhandledExceptionHandler", "RegisterUECatcher", false),
    CORE_CLASS(tovraException, "TovraEngine", "TovraException", false),
    CORE_CLASS(vector2, "TovraEngine", "Vector2", true),
    CORE_CLASS(vector3, "TovraEngine", "Vector3", true),
    CORE_CLASS(vector4, "TovraEngine", "Vector4", true),
    CORE_CLASS(waitForEndOfFrame, "TovraEngine", "WaitForEndOfFrame", false),
    CORE_CLASS(waitForFixedUpdate, "TovraEngine", "WaitForFixedUpdate", false),
    CORE_CLASS(waitForSeconds, "TovraEngine", "WaitForSeconds", false),
    CORE_CLASS(www, "TovraEngine", "WWW", true),
};

#undef CORE_CLASS
#undef CORE_METHOD

CoreScriptingClasses* gCoreClasses = nullptr;

void ResolveCoreScriptingClasses();
void FillCoreScriptingClasses();
void RefillCoreScriptingClasses();
void FreeCoreScriptingClasses();
} // namespace
namespace
{
void ResolveCoreScriptingClasses()
{
    for (const CoreEntry& entry : kCoreEntries)
    {
        char* field = reinterpret_cast<char*>(gCoreClasses) + entry.offset;
        if (entry.isMethod)
        {
            *reinterpret_cast<ScriptingMethodHandle*>(field) =
                entry.silent ? ScriptingFindMethodByNames("TovraEngine.dll", entry.nameSpace, entry.className, entry.methodName)
                             : ScriptingFindMethodOrError("TovraEngine.dll", entry.nameSpace, entry.className, entry.methodName);
        }
        else
        {
            *reinterpret_cast<ScriptingClassPtr*>(field) =
                entry.silent ? ScriptingFindClass("TovraEngine.dll", entry.nameSpace, entry.className)
                             : ScriptingFindClassOrError("TovraEngine.dll", entry.nameSpace, entry.className);
        }
    }
}

void FillCoreScriptingClasses()
{
    void* memory = TOVRA_MALLOC_ALIGNED(kMemScriptManager, sizeof(CoreScriptingClasses), 16);
    gCoreClasses = new (memory) CoreScriptingClasses();
    ResolveCoreScriptingClasses();
}

// The manager's readiness resolves again in place: readers may hold the record.
void RefillCoreScriptingClasses()
{
    if (gCoreClasses == nullptr)
        FillCoreScriptingClasses();
    else
        ResolveCoreScriptingClasses();
}

void FreeCoreScriptingClasses()
{
    if (gCoreClasses == nullptr)
        return;
    gCoreClasses->~CoreScriptingClasses();
    TOVRA_FREE(kMemScriptManager, gCoreClasses);
    gCoreClasses = nullptr;
}
} // namespace

const CoreScriptingClasses& GetCoreScriptingClasses()
{
    if (gCoreClasses == nullptr)
    {
        FillCoreScriptingClasses();
        if (!IsScriptingClassCacheFillCallbackRegistered(&RefillCoreScriptingClasses))
            RegisterScriptingClassCacheCallbacks(&RefillCoreScriptingClasses, &FreeCoreScriptingClasses);
    }
    return *gCoreClasses;
}
