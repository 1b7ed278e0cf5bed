#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"

class RenderTexture;
class ShaderPropertySheet;
class Texture;
struct PassRenderContext;

// The command numbers of the stream; 16 stands for "no previous command".
enum RenderCommandType
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandSetRenderTarget = 4,
    kRenderCommandSetRenderTargetBuffers = 5,
    kRenderCommandBlit = 6,
    kRenderCommandClearRenderTarget = 7,
    kRenderCommandGetTemporaryRenderTexture = 8,
    kRenderCommandReleaseTemporaryRenderTexture = 9,
    kRenderCommandSetGlobalFloat = 10,
    kRenderCommandSetGlobalVector = 11,
    kRenderCommandSetGlobalMatrix = 12,
    kRenderCommandSetGlobalTexture = 13,
    kRenderCommandSetShadowmapCompareMode = 14,
    kRenderCommandInvokeExternalCallback = 15,
    kRenderCommandCount = 16,
};

// Argument record sizes, after the command number; draws add their property block.
extern const uint32_t kRenderCommandRecordSizes[kRenderCommandCount];

// A reference to a render target inside a record: an instance ID, a built-in target (1..14) or a
// temporary of the buffer by name ID (-1 for none).
struct RenderTargetRef
{
    int32_t instanceID = 0;
    int32_t builtinType = 0;
    int32_t nameID = -1;
};
static_assert(sizeof(RenderTargetRef) == 12, "target references are three words");

// Command 15 carries an index into this table, never an address: streams are data.
int RegisterRenderCommandCallback(ExternalDeviceCallback callback);
void UnregisterRenderCommandCallback(int index);

// A named flat stream of rendering commands replayed at a camera's or a light's event.
class RenderingCommandBuffer : public ThreadSharedObject
{
public:
    explicit RenderingCommandBuffer(const char* name);
    // A deep copy: bytes (same capacity), temporaries and name.
    RenderingCommandBuffer(const RenderingCommandBuffer& source);
    ~RenderingCommandBuffer() override;
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

    void Execute(PassRenderContext& context);
    // `texture` holds the instance ID's object on entry (or null) and the resolved target on success.
    bool ResolveRenderTarget(int builtinType, const int32_t* nameID, const char* label, Texture*& texture);
    // Views a block of the stream in place and moves the position past it; false when the block
    // does not fit in `end` bytes.
    static bool ReadPropertyBlock(int32_t blockSize, uint8_t* base, size_t end, size_t& position,
                                  ShaderPropertySheet& sheet);
    // Gives every held temporary back to the pool.
    void ReleaseTemporaryTextures();

    // The writer's side: raw bytes appended at the end (the caller keeps the format).
    void AppendBytes(const void* data, size_t size);
    void AlignTo4();
    void ClearBytes() { m_Size = 0; }

    const uint8_t* GetBytes() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    size_t GetCapacity() const { return m_Capacity; }
    const std::string& GetName() const { return m_Name; }
    typedef std::pair<int32_t, RenderTexture*> Temporary;
    const dynamic_array<Temporary>& GetTemporaries() const { return m_Temporaries; }

private:
    void Reserve(size_t capacity);
    void ReleaseTemporaryAt(size_t index, PassRenderContext* context);

    uint8_t* m_Data = nullptr;
    size_t m_Capacity = 0;
    size_t m_Size = 0;
    size_t m_Reserved = 0;
    dynamic_array<Temporary> m_Temporaries;
    std::string m_Name;
};

// The command-buffer lists of one owner: 23 camera events or 4 light events.
class CommandBufferEventLists
{
public:
    explicit CommandBufferEventLists(int count);
    // Deep copies of every buffer.
    CommandBufferEventLists(const CommandBufferEventLists& source);
    ~CommandBufferEventLists();
    CommandBufferEventLists& operator=(const CommandBufferEventLists&) = delete;

    void ReleaseAll();
    void ReleaseEvent(int event);
    // Runs the event's buffers; the list itself is left as it is.
    void Execute(int event, PassRenderContext& context) const;
    void ReleaseTemporaryTextures();

    // Takes a reference on the buffer.
    void Add(int event, RenderingCommandBuffer* buffer);
    int GetCount() const { return m_Count; }
    const dynamic_array<RenderingCommandBuffer*>& GetList(int event) const { return m_Lists[event]; }

private:
    int m_Count;
    dynamic_array<RenderingCommandBuffer*>* m_Lists;
};

enum
{
    kCameraEventCount = 23,
    kLightEventCount = 4,
};
