#include "Runtime/Rendering/Loops/RecordStateKey.h"

#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Loops/RenderPasses.h"

RecordStateKey RecordStateKey::Of(const RenderObjectData& record)
{
    const VisibleNode& node = *record.node;
    RecordStateKey key;
    key.material = record.material;
    key.shader = record.shader;
    key.propertyBlock = node.renderer->GetPropertyBlock();
    key.subShader = record.subShaderIndex;
    key.lightmapIndices = record.lightmapIndices;
    key.lodFade = node.lodFade;
    return key;
}

bool RecordStateKey::MatchesWithinFadeStep(const RecordStateKey& other) const
{
    return material == other.material && shader == other.shader && propertyBlock == other.propertyBlock &&
           subShader == other.subShader && lightmapIndices == other.lightmapIndices &&
           // Equal fades of zero or more always match (most records do not fade), and the call
           // costs more than the test; negative ones (equal infinities do not match) ask it.
           ((lodFade == other.lodFade && lodFade >= 0.0f) || LODFadesMatch(lodFade, other.lodFade));
}
