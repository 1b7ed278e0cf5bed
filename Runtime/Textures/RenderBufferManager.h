#pragma once
#include <cstdint>
#include <list>
#include <set>

class RenderTexture;

// GetTempBuffer flags.
enum TempBufferFlags
{
    kTempBufferCube = 1,
    // Requested by scripts: a new texture is not created on the device at once, a reused one has
    // its contents discarded.
    kTempBufferFromScript = 2,
    kTempBufferDepthSurfaceHint = 4,
};

// Read-write mode of a request: 0 follows the project's colour space.
enum TempBufferReadWrite
{
    kTempBufferReadWriteDefault = 0,
    kTempBufferReadWriteLinear = 1,
    kTempBufferReadWriteSRGB = 2,
};

// The pool of temporary render textures. A request reuses a released texture with exactly the
// requested properties, else makes a new one; released textures are destroyed once they have stayed
// unused for more frames than the garbage collection allows. Entries hold instance identifiers, so a
// texture destroyed elsewhere is simply skipped. Main thread only.
class RenderBufferManager
{
public:
    struct FreeBuffer
    {
        int32_t textureInstanceID = 0;
        uint32_t releaseFrame = 0;
    };

    RenderBufferManager() = default;
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    // Width or height below 1 takes the current camera's size (-n: divided by n). None for invalid
    // requests.
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int colorFormat, uint32_t flags,
                                 int readWrite, int antiAliasing);
    void ReleaseTempBuffer(RenderTexture* texture);
    // Advances the frame and destroys free textures older than maxAge frames.
    void GarbageCollect(int maxAge);
    // Destroys every pooled texture, taken or free.
    void Cleanup();
    // A taken texture that is being destroyed elsewhere leaves the taken set.
    void ForgetDestroyedTexture(int32_t textureInstanceID);

    const std::list<FreeBuffer>& GetFreeBuffers() const { return m_FreeBuffers; }
    const std::set<int32_t>& GetTakenBuffers() const { return m_TakenBuffers; }
    uint32_t GetCurrentFrame() const { return m_CurrentFrame; }
    uint32_t GetCreatedCount() const { return m_BufferCounter; }

private:
    std::list<FreeBuffer> m_FreeBuffers; // oldest first
    std::set<int32_t> m_TakenBuffers;
    uint32_t m_CurrentFrame = 0;
    uint32_t m_BufferCounter = 0;
};

// Null before engine start-up and after clean-up.
RenderBufferManager* GetRenderBufferManager();
// Engine start-up: a new, empty manager becomes the global one.
void InitializeRenderBufferManager();
// Engine clean-up: destroys the pooled textures and the manager; the global is null after.
void CleanupRenderBufferManager();
