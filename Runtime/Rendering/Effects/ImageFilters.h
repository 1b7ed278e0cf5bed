#pragma once
// A camera's image filters: callbacks that post-process its image through temporary "ImageEffects
// Temp" textures, once after opaque geometry (opaque filters) and once at the end of its render.
#include <cstdint>
#include <vector>

class Object;
class RenderTexture;

// A null texture is the back buffer.
typedef void (*ImageFilterFunction)(Object* object, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    Object* object = nullptr;
    ImageFilterFunction function = nullptr;
    uint8_t transformsToLDR = 0;
    uint8_t opaque = 0;

    bool operator==(const ImageFilter& other) const
    {
        return object == other.object && function == other.function;
    }
};

class ImageFilters
{
public:
    ImageFilters() = default;
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // In the order of the filters' components on their game object; equal positions keep the
    // order of registration.
    void Add(const ImageFilter& filter);
    void Remove(const ImageFilter& filter);
    bool HasFilters() const { return !m_OpaqueFilters.empty() || !m_Filters.empty(); }
    bool HasOpaqueFilters() const { return !m_OpaqueFilters.empty(); }
    bool HasFinalFilters() const { return !m_Filters.empty(); }

    // `intermediate`: the camera renders into a temporary target (kept for the runs).
    void Prepare(bool intermediate, bool hdr, int antiAliasing);
    bool GetIntermediate() const { return m_Intermediate; }
    void Run(RenderTexture* finalTarget, bool intermediate, bool opaqueStage, bool needsCopy, bool hdr);

    RenderTexture* GetFirstTarget() const { return m_FirstTarget; }
    RenderTexture* GetSecondTarget() const { return m_SecondTarget; }
    RenderTexture* GetResultTarget() const { return m_ResultTarget; }
    RenderTexture* GetTargetAfterOpaque(bool intermediate, int stage) const;
    const std::vector<ImageFilter>& GetOpaqueFilters() const { return m_OpaqueFilters; }
    const std::vector<ImageFilter>& GetFilters() const { return m_Filters; }
    // Back to the pool (the end of a render that did not run the final stage).
    void ReleaseTargets();

private:
    std::vector<ImageFilter> m_OpaqueFilters;
    std::vector<ImageFilter> m_Filters;
    RenderTexture* m_FirstTarget = nullptr;
    RenderTexture* m_SecondTarget = nullptr;
    RenderTexture* m_ResultTarget = nullptr;
    bool m_Intermediate = false;
};

// The temporary filters write into: the camera's pixel size, upright, named "ImageEffects Temp".
RenderTexture* GetImageFilterTemporary(bool depth, bool hdr, int antiAliasing);
// Whether a filter chain is running (its callbacks draw into the chain's surfaces).
bool IsInsideImageFilter();
// The surfaces drawing into the texture uses (the back buffer's for null): inside a chain, its
// final target takes the first target's depth when the sizes match. False when it cannot be created.
struct RenderSurfaceBase;
bool GetImageFilterDestinationSurfaces(RenderTexture* texture, RenderSurfaceBase*& color, RenderSurfaceBase*& depth);
