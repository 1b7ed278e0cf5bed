#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <iterator>

#include "Runtime/Core/SlotCensus.h"

// Static storage: modules may fill entries from their static initialisers.
static PlayerLoopCallbacks s_PlayerLoopCallbacks;

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    return s_PlayerLoopCallbacks;
}

// The slot census (Runtime/Core/SlotCensus.h).
namespace
{
const SlotCensusEntry kPlayerLoopCallbacksCensus[] = {
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, PhysicsFixedUpdate),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, PhysicsSyncTransformsFromBodies),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, PhysicsUpdate),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, PhysicsSkinnedClothUpdate),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, Physics2DFixedUpdate),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, Physics2DUpdate),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, AnimationUpdate),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, DirectorBeginFrame),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, DirectorBeginFixedStep),
    {"PlayerLoopCallbacks::DirectorProcessStage",
     []
     {
         for (PlayerLoopCallbacks::Entry stage : GetPlayerLoopCallbacks().DirectorProcessStage)
             if (stage == nullptr) return false;
         return true;
     }},
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, ParticleSystemUpdate),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, ParticleSystemEndUpdate),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, LegacyParticleUpdate),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, CanvasUpdateSizes),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, CanvasUpdateCameraSpaceTransforms),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, CanvasWillRenderAndBatch),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, CanvasScheduleWorldSpace),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, CanvasScheduleCameraSpace),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, CanvasRenderOverlays),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, TextRenderingCacheCleanup),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, GUIProcessEvents),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, GUIRepaint),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, SpeedTreeWindUpdate),
    SLOT_CENSUS_ENTRY(PlayerLoopCallbacks, GlobalIlluminationUpdate),
};
// The director's stages are one entry of the census.
static_assert(sizeof(PlayerLoopCallbacks) ==
              (std::size(kPlayerLoopCallbacksCensus) + PlayerLoopCallbacks::kDirectorStageCount - 1) *
                  sizeof(PlayerLoopCallbacks::Entry));
SlotCensus gPlayerLoopCallbacksCensus("PlayerLoopCallbacks", kPlayerLoopCallbacksCensus);
} // namespace
