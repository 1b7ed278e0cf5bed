#pragma once
// Passes that draw a set of objects with other shaders than their own forward or deferred passes:
// a replacement shader's matching sub-shader, or the shadow-caster pass into a depth target.
// Recorded on the main thread into a self-contained argument, sorted by the parallel sort and run
// through GfxDevice::ExecuteAsync once the sort is done.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Rendering/Camera/RenderNode.h"
#include "Runtime/Rendering/Loops/RenderObjectSorting.h"
#include "Runtime/Threads/JobTypes.h"

class Shader;
class SharedMaterialData;
class ChannelAssigns;
namespace ShaderLang
{
class Pass;
}
struct VisibleNode;

class ReplacementPass : public GfxDeviceAsyncCommand::Arg
{
public:
    ReplacementPass();
    ~ReplacementPass() override;

    RenderNodeQueue nodeQueue;
    PassRenderContext passContext;
    dynamic_array<ReplacementPassEntry> entries;
    JobGroupHandle fence;
    Matrix4x4f worldToCamera;

protected:
    void DeleteSelf() override;
};

class DepthPass : public GfxDeviceAsyncCommand::Arg
{
public:
    DepthPass();
    ~DepthPass() override;

    RenderNodeQueue nodeQueue;
    PassRenderContext passContext;
    dynamic_array<DepthPassEntry> entries;
    JobGroupHandle fence;
    Matrix4x4f worldToCamera;
    int32_t noBatching = 0;

protected:
    void DeleteSelf() override;
};

// The 32-bit key both passes sort by: sub-shader, static batch, the distance's sign and exponent,
// a few bits of the material's identity.
uint32_t MakePassSortKey(int subShaderIndex, uint32_t staticBatchKey, float distance, int materialInstanceID);

// Recording alone, sorted, with one reference for the caller (the fence is set). Visible nodes take
// the view-space z of their bounds centre as distance, records their sort distance.
ReplacementPass* RecordReplacementPass(const VisibleNode* nodes, size_t nodeCount, Shader* shader, int tagID,
                                       const PassRenderContext& context);
ReplacementPass* RecordReplacementPassForObjects(const RenderObjectData* records, size_t recordCount, Shader* shader,
                                                 int tagID, const PassRenderContext& context);
DepthPass* RecordDepthPass(const VisibleNode* nodes, size_t nodeCount, Shader* replacement, int tagID, bool noBatching,
                           const PassRenderContext& context);
DepthPass* RecordDepthPassForObjects(const RenderObjectData* records, size_t recordCount, Shader* replacement, int tagID,
                                     bool noBatching, const PassRenderContext& context);

// Record, sort and run on the current device. An empty tag name draws with the first sub-shader.
void RenderReplacementPass(const VisibleNode* nodes, size_t nodeCount, Shader* shader, const char* tagName,
                           const PassRenderContext& context);
void RenderReplacementPassForObjects(const RenderObjectData* records, size_t recordCount, Shader* shader,
                                     const char* tagName, const PassRenderContext& context);
// `replacement` null and tag -1 for none.
void RenderDepthPass(const VisibleNode* nodes, size_t nodeCount, Shader* replacement, int tagID, bool noBatching,
                     const PassRenderContext& context);
void RenderDepthPassForObjects(const RenderObjectData* records, size_t recordCount, Shader* replacement, int tagID,
                               bool noBatching, const PassRenderContext& context);

// The execution callbacks GfxDevice::ExecuteAsync runs.
void ExecuteReplacementPass(void* pass);
void ExecuteDepthPass(void* pass);

// Applies a pass with the material's keywords added to the context's for its duration (counted as
// a set-pass call); null data applies it with the context alone.
const ChannelAssigns* ApplyPassWithMaterial(ShaderLang::Pass& pass, SharedMaterialData* data,
                                            PassRenderContext& context, Shader* shader);

// Whether two LOD fades may share a batch: the same sign class, and for negative fades a
// difference of at most 1e-6, for the others the same sixteenth.
bool LODFadesMatch(float a, float b);
