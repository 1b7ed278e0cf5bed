#include "Runtime/Objects/MessageIdentifiers.h"

#include <iterator>

MessageIdentifier kDestroyedComponent("OnDestroyedComponent", 0, 2);
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", 0, 0);
MessageIdentifier kAnimatorIK("OnAnimatorIK", 100000, 5);
MessageIdentifier kAnimatorMove("OnAnimatorMove", 0, 5);
MessageIdentifier kAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", 100006, 0);
MessageIdentifier kApplicationFocus("OnApplicationFocus", 100001, 1);
MessageIdentifier kApplicationPause("OnApplicationPause", 100001, 1);
MessageIdentifier kApplicationQuit("OnApplicationQuit", 0, 1);
MessageIdentifier kBecameInvisible("OnBecameInvisible", 0, 1);
MessageIdentifier kBecameVisible("OnBecameVisible", 0, 1);
MessageIdentifier kBeforeTransformParentChanged("OnBeforeTransformParentChanged", 0, 1);
MessageIdentifier kCanvasGroupChanged("OnCanvasGroupChanged", 0, 1);
MessageIdentifier kCanvasHierarchyChanged("OnCanvasHierarchyChanged", 0, 1);
MessageIdentifier kChangeAudioMixerBypassGroupEffects("OnChangeAudioMixerBypassGroupEffects", 100009, 0);
MessageIdentifier kChangeAudioMixerBypassSingleEffect("OnChangeAudioMixerBypassSingleEffect", 100009, 0);
MessageIdentifier kChangeAudioMixerFloat("OnChangeAudioMixerFloat", 100008, 0);
MessageIdentifier kChangeAudioMixerMute("OnChangeAudioMixerMute", 100009, 0);
MessageIdentifier kChangeAudioMixerSolo("OnChangeAudioMixerSolo", 100009, 0);
MessageIdentifier kCollisionEnter("OnCollisionEnter", 100004, 1);
MessageIdentifier kCollisionEnter2D("OnCollisionEnter2D", 100007, 1);
MessageIdentifier kCollisionExit("OnCollisionExit", 100004, 1);
MessageIdentifier kCollisionExit2D("OnCollisionExit2D", 100007, 1);
MessageIdentifier kCollisionStay("OnCollisionStay", 100004, 1);
MessageIdentifier kCollisionStay2D("OnCollisionStay2D", 100007, 1);
MessageIdentifier kConnectedToServer("OnConnectedToServer", 0, 1);
MessageIdentifier kControllerColliderHit("OnControllerColliderHit", 100003, 1);
MessageIdentifier kDidAddComponent("OnDidAddComponent", 2, 0);
MessageIdentifier kDidDeleteBillboard("OnDidDeleteBillboard", 226, 0);
MessageIdentifier kDidDeleteMotion("OnDidDeleteMotion", 0, 0);
MessageIdentifier kDidModifyAnimatorController("OnDidModifyAnimatorController", 0, 0);
MessageIdentifier kDidModifyAudioMixer("OnDidModifyAudioMixer", 0, 0);
MessageIdentifier kDidModifyAvatar("OnDidModifyAvatar", 0, 0);
MessageIdentifier kDidModifyBillboardBounds("OnDidModifyBillboardBounds", 226, 0);
MessageIdentifier kDidModifyMesh("OnDidModifyMesh", 0, 0);
MessageIdentifier kDidModifyMeshBounds("OnDidModifyMeshBounds", 0, 0);
MessageIdentifier kDidModifyMeshDelete("OnDidModifyMeshDelete", 43, 0);
MessageIdentifier kDidModifyMeshValidity("OnDidModifyMeshValidity", 0, 0);
MessageIdentifier kDidModifyMotion("OnDidModifyMotion", 0, 0);
MessageIdentifier kDidRemoveComponent("OnDidRemoveComponent", 2, 0);
MessageIdentifier kDidVelocityChange("OnDidVelocityChange", 100005, 4);
MessageIdentifier kDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", 100000, 1, "NetworkDisconnection");
MessageIdentifier kDisconnectedFromServer("OnDisconnectedFromServer", 100000, 1, "NetworkDisconnection");
MessageIdentifier kFailedToConnect("OnFailedToConnect", 100000, 1, "NetworkConnectionError");
MessageIdentifier kFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", 100000, 1, "NetworkConnectionError");
MessageIdentifier kJointBreak("OnJointBreak", 100002, 1);
MessageIdentifier kJointBreak2D("OnJointBreak2D", 230, 1);
MessageIdentifier kLayersChanged("OnLayersChanged", 0, 0);
MessageIdentifier kLevelWasLoaded("OnLevelWasLoaded", 100000, 1);
MessageIdentifier kMasterServerEvent("OnMasterServerEvent", 100000, 1, "MasterServerEvent");
MessageIdentifier kMovieEvent("OnMovieEvent", 100000, 1);
MessageIdentifier kParticleCollision("OnParticleCollision", 1, 1);
MessageIdentifier kPlayerConnected("OnPlayerConnected", 100000, 1, "NetworkPlayer");
MessageIdentifier kPlayerDisconnected("OnPlayerDisconnected", 100000, 1, "NetworkPlayer");
MessageIdentifier kPostRender("OnPostRender", 0, 5);
MessageIdentifier kPreCull("OnPreCull", 0, 5);
MessageIdentifier kPreRender("OnPreRender", 0, 5);
MessageIdentifier kRectTransformDimensionsChange("OnRectTransformDimensionsChange", 0, 1);
MessageIdentifier kRectTransformRemoved("OnRectTransformRemoved", 0, 1);
MessageIdentifier kServerInitialized("OnServerInitialized", 100000, 1, "NetworkPlayer");
MessageIdentifier kTerrainChanged("OnTerrainChanged", 100000, 1, "TerrainChangedFlags");
MessageIdentifier kTransformChanged("OnTransformChanged", 100000, 0);
MessageIdentifier kTransformChildrenChanged("OnTransformChildrenChanged", 0, 1);
MessageIdentifier kTransformParentChanged("OnTransformParentChanged", 0, 1);
MessageIdentifier kTriggerEnter("OnTriggerEnter", 56, 1);
MessageIdentifier kTriggerEnter2D("OnTriggerEnter2D", 53, 1);
MessageIdentifier kTriggerExit("OnTriggerExit", 56, 1);
MessageIdentifier kTriggerExit2D("OnTriggerExit2D", 53, 1);
MessageIdentifier kTriggerStay("OnTriggerStay", 56, 1);
MessageIdentifier kTriggerStay2D("OnTriggerStay2D", 53, 1);
MessageIdentifier kUpdateCollider2D("OnUpdateCollider2D", 100010, 0);
MessageIdentifier kWillRenderObject("OnWillRenderObject", 0, 5);

namespace
{
MessageIdentifier* const kDeclaredMessages[] = {
    &kDestroyedComponent,
    &kForceRecreateCollider,
    &kAnimatorIK,
    &kAnimatorMove,
    &kAnimatorMoveBuiltin,
    &kApplicationFocus,
    &kApplicationPause,
    &kApplicationQuit,
    &kBecameInvisible,
    &kBecameVisible,
    &kBeforeTransformParentChanged,
    &kCanvasGroupChanged,
    &kCanvasHierarchyChanged,
    &kChangeAudioMixerBypassGroupEffects,
    &kChangeAudioMixerBypassSingleEffect,
    &kChangeAudioMixerFloat,
    &kChangeAudioMixerMute,
    &kChangeAudioMixerSolo,
    &kCollisionEnter,
    &kCollisionEnter2D,
    &kCollisionExit,
    &kCollisionExit2D,
    &kCollisionStay,
    &kCollisionStay2D,
    &kConnectedToServer,
    &kControllerColliderHit,
    &kDidAddComponent,
    &kDidDeleteBillboard,
    &kDidDeleteMotion,
    &kDidModifyAnimatorController,
    &kDidModifyAudioMixer,
    &kDidModifyAvatar,
    &kDidModifyBillboardBounds,
    &kDidModifyMesh,
    &kDidModifyMeshBounds,
    &kDidModifyMeshDelete,
    &kDidModifyMeshValidity,
    &kDidModifyMotion,
    &kDidRemoveComponent,
    &kDidVelocityChange,
    &kDisconnectedFromMasterServer,
    &kDisconnectedFromServer,
    &kFailedToConnect,
    &kFailedToConnectToMasterServer,
    &kJointBreak,
    &kJointBreak2D,
    &kLayersChanged,
    &kLevelWasLoaded,
    &kMasterServerEvent,
    &kMovieEvent,
    &kParticleCollision,
    &kPlayerConnected,
    &kPlayerDisconnected,
    &kPostRender,
    &kPreCull,
    &kPreRender,
    &kRectTransformDimensionsChange,
    &kRectTransformRemoved,
    &kServerInitialized,
    &kTerrainChanged,
    &kTransformChanged,
    &kTransformChildrenChanged,
    &kTransformParentChanged,
    &kTriggerEnter,
    &kTriggerEnter2D,
    &kTriggerExit,
    &kTriggerExit2D,
    &kTriggerStay,
    &kTriggerStay2D,
    &kUpdateCollider2D,
    &kWillRenderObject,
};
} // namespace

MessageIdentifier* const* GetDeclaredMessageIdentifiers(size_t& count)
{
    count = std::size(kDeclaredMessages);
    return kDeclaredMessages;
}
