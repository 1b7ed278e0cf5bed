#pragma once
#include <cstdint>
#include <list>
#include <map>

// The pool of temporary render textures. The texture area fills and uses it (taking, returning
// and releasing textures unused for some frames); what is here is its lifetime: engine start-up
// creates the one global manager empty and engine clean-up destroys it.
class RenderBufferManager
{
public:
    struct RenderBuffer
    {
        int32_t textureInstanceID = 0;
        uint32_t lastUsedFrame = 0;
        bool taken = false;
    };
    typedef std::list<RenderBuffer> BufferList;

    RenderBufferManager() = default;
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    // Empties the map and the list.
    void Cleanup();

    BufferList& GetBuffers() { return m_Buffers; }
    // Taken buffers by texture instance identifier.
    std::map<int32_t, BufferList::iterator>& GetTakenBuffers() { return m_TakenBuffers; }
    uint32_t& GetCurrentFrame() { return m_CurrentFrame; }
    uint32_t& GetBufferCounter() { return m_BufferCounter; }

private:
    BufferList m_Buffers;
    std::map<int32_t, BufferList::iterator> m_TakenBuffers;
    uint32_t m_CurrentFrame = 0;
    uint32_t m_BufferCounter = 0;
};

// Null before engine start-up and after clean-up.
RenderBufferManager* GetRenderBufferManager();
// Engine start-up: a new, empty manager becomes the global one.
void InitializeRenderBufferManager();
// Engine clean-up: empties and frees the manager when there is one; the global is null after.
void CleanupRenderBufferManager();
