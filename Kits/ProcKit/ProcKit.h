#pragma once
// The procedural-material kit: a linker that joins the graphs of packages into linked data, and an
// engine that computes the outputs of linked data. Every call returns 0 on success and an error
// code otherwise. Nothing here is thread-safe: one thread works on a context and its handles.
//
// Graphs are the kit's own small format (ProcKitGraph.h): inputs with a UID, a type and an
// identifier, and outputs whose four channels are fill rules over float inputs (one of which may be
// "$time") and the texel position; outputs are computed as RGBA 8 bits per channel.
#include <cstddef>
#include <cstdint>

namespace prockit
{
enum Error : uint32_t
{
    kOk = 0,
    kErrInvalidArgument = 1,
    kErrVersion = 2,
    kErrBadAssembly = 3,
    kErrUnknownUID = 4,
    kErrNothingSelected = 5,
    kErrBadLinkedData = 6,
    kErrIndexOutOfRange = 7,
    kErrUnsupportedInputType = 8,
    kErrOutOfMemory = 9,
    kErrUnsupportedFormat = 10,
    kErrBadResources = 11,
};

constexpr uint32_t kLinkerInterfaceVersion = 0x10001;
constexpr int kTargetEngine = 27;
constexpr int kCallbackUIDCollision = 4;
constexpr int kSelectOne = 1;
constexpr int kSelectDeselectAll = 2;
constexpr int kOutputOption = 2;
// Push flags: a hint prepares without a value; an output list holds UIDs.
constexpr uint32_t kPushHint = 0x800;
constexpr uint32_t kPushOutputUIDs = 0x2;

enum InputType : uint32_t
{
    kInputFloat1 = 0,
    kInputFloat2 = 1,
    kInputFloat3 = 2,
    kInputFloat4 = 3,
    kInputInteger1 = 4,
    kInputImage = 5,
    kInputInteger2 = 8,
    kInputInteger3 = 9,
    kInputInteger4 = 10,
};
// Number of scalars of a value type; 0 for images and unknown types.
int InputScalarCount(uint32_t type);
bool IsIntegerInput(uint32_t type);

// Pixel formats. Only RGBA 8 bits per channel is computed; the compressed codes are accepted when
// declared and refused when computed.
enum PixelFormat : uint8_t
{
    kFormatRGBA8 = 0,
    kFormatCompressed1 = 1,
    kFormatCompressed7 = 7,
    kFormatCompressed11 = 11,
    kFormatCompressed17 = 17,
};

// One channel of a declared output: a channel of an existing output, optionally mapped through
// levels (value 0 becomes levelAt0, value 1 levelAt1).
struct ChannelShuffle
{
    uint32_t sourceUID;
    int32_t sourceChannel; // 0 R, 1 G, 2 B, 3 A
    float levelAt0;
    float levelAt1;
};
struct ShuffleRecord
{
    ChannelShuffle channels[4]; // the output's R, G, B, A
    uint32_t levelsApply;
};
static_assert(sizeof(ChannelShuffle) == 16 && sizeof(ShuffleRecord) == 68);

struct InputDescription
{
    uint32_t uid;
    uint32_t type;
    const char* identifier; // valid while the handle lives
};

// A computed output: every level one after the other, largest first, RGBA rows bottom to top.
struct OutputResult
{
    void* pixels;
    uint16_t width;
    uint16_t height;
    uint8_t format;
    uint8_t channelOrder; // 0: R, G, B, A
    uint8_t mipCount;     // levels delivered
    uint8_t reserved;
};

// The value of an image input (type 5): RGBA 8 bits per channel, rows top to bottom; 0 x 0 with
// null pixels is no image (its samples read 0).
struct ImageInputValue
{
    uint16_t width;
    uint16_t height;
    const uint8_t* pixels;
};

// Kind 0: an output was renumbered; kind 1: an input.
typedef void (*UIDCollisionCallback)(void* userData, int kind, uint32_t oldUID, uint32_t newUID);
// Memory for output pixels; null when it cannot be had (the computation then fails).
typedef void* (*MallocHook)(size_t size, size_t alignment);
// Called once per computed output while EngineStart runs; the pixels belong to the receiver.
typedef void (*OutputCompletedCallback)(void* userData, uint32_t uid, const OutputResult& result);

struct LinkerContext;
struct LinkerHandle;
struct EngineContext;
struct EngineHandle;

// Linker.
uint32_t LinkerCreateContext(LinkerContext** context, uint32_t interfaceVersion, int targetEngine);
uint32_t LinkerSetCallback(LinkerContext* context, int slot, UIDCollisionCallback callback, void* userData);
uint32_t LinkerCreateHandle(LinkerHandle** handle, LinkerContext* context);
uint32_t LinkerReleaseHandle(LinkerHandle* handle);
uint32_t LinkerReleaseContext(LinkerContext* context);
// Adds the assembly's graphs; a second push of the same bytes adds an independent second instance.
// Every UID that collides with one already in the link is renumbered and the callback told.
uint32_t prockitLinkerHandlePushAssemblyMemory(LinkerHandle* handle, const void* bytes, size_t size);
uint32_t LinkerDeclareOutput(LinkerHandle* handle, uint32_t* newUID, int format, int mipCount, int option,
                             const ShuffleRecord* shuffle);
// Bakes the input's value (four integers) into the link; it is no longer an input.
uint32_t LinkerFixInput(LinkerHandle* handle, uint32_t inputUID, const int32_t values[4]);
uint32_t prockitLinkerHandleSelectOutputs(LinkerHandle* handle, int mode, uint32_t uid);
// The linked bytes stay valid until the handle is released or links again.
uint32_t prockitLinkerHandleLink(LinkerHandle* handle, const void** bytes, size_t* size);

// Engine.
uint32_t EngineCreateContext(EngineContext** context, MallocHook allocate, OutputCompletedCallback completed,
                             void* userData);
uint32_t EngineReleaseContext(EngineContext* context);
// The linked bytes must stay valid while the handle lives; size 0 takes the size the bytes record.
uint32_t prockitHandleInit(EngineHandle** handle, EngineContext* context, const void* linked, size_t size,
                           void* device);
uint32_t EngineReleaseHandle(EngineHandle* handle);
uint32_t EngineGetInputDescription(EngineHandle* handle, uint32_t index, InputDescription* description);
uint32_t EnginePushInput(EngineHandle* handle, uint32_t flags, uint32_t index, uint32_t type, const void* value,
                         void* userData);
uint32_t EnginePushOutputs(EngineHandle* handle, uint32_t flags, const uint32_t* uids, uint32_t count,
                           void* userData);
// Computes every output pushed since the last start or flush, synchronously.
uint32_t EngineStart(EngineHandle* handle, uint32_t flags);
uint32_t EngineFlush(EngineHandle* handle);
// An 88-byte description: 32 processor codes from byte 4 (9 use, 1 do not use) and the memory
// budget (32-bit, bytes) at byte 68; the rest zero. Takes effect at the next EngineStart.
uint32_t EngineSetHardResources(EngineHandle* handle, int reserved, const void* description, void* unused,
                                int unusedCount);
// The budget and processor count in effect (what the last start applied).
uint32_t EngineGetHardResources(EngineHandle* handle, uint32_t* memoryBudget, uint32_t* processorCount);
} // namespace prockit
