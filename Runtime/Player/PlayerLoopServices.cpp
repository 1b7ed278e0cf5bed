#include "Runtime/Player/PlayerLoopServices.h"

#include "Runtime/Core/SlotCensus.h"

static PlayerLoopServices s_PlayerLoopServices;

PlayerLoopServices& GetPlayerLoopServices()
{
    return s_PlayerLoopServices;
}

SLOT_CENSUS_TABLE(PlayerLoopServices, SLOT_CENSUS_ENTRY(PlayerLoopServices, webRequestRegistryUpdate),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, gameCenterDeliverPendingResult),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, getScreenWidth),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, getScreenHeight),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, setCursorInWindow),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, applyPendingResolution),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, deliverShellNotifications),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, drainNativeToScriptMessages),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, getDisplayCount),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, isDisplayActive),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, rendererSceneBeginFrame),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, rendererSceneEndFrame),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, prepareCameras),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, renderCameras),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, endFrameIntermediateRenderers),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, updateAllRenderers),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, setActiveRenderTextureToBackBuffer),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, releaseUnusedTemporaryRenderTextures),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, procKitSystemUpdate),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, processShaderPendingLists),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, skinVisibleSkinnedMeshes),
                  SLOT_CENSUS_ENTRY(PlayerLoopServices, sendMouseEvents));
