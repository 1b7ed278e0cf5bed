#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/DrawBufferGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/MesaDeviceFixture.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLExtras.h"
#include "Runtime/GraphicsDevice/OpenGLES/Tests/RecordingGLTable.h"
#include "Runtime/GraphicsDevice/OpenGLES/VertexDeclarationGLES.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"

// Geometry buffers, vertex attributes, matrices and draws of the device, with every GL call it makes
// recorded: the device starts on Mesa, then its GL table is swapped for the recorders.
namespace
{
GLRecorder& DrawCalls()
{
    return GLRecorder::Get();
}

void GL_APIENTRY RecordUniformMatrix(GLint location, GLsizei count, GLboolean transpose, const GLfloat*)
{
    DrawCalls().calls.push_back({"glUniformMatrix4fv", {location, count, transpose}});
}

std::string& DrawConsole()
{
    static std::string text;
    return text;
}

int CaptureDrawConsole(int, const char* format, va_list args)
{
    char line[512];
    vsnprintf(line, sizeof line, format, args);
    DrawConsole() += line;
    return 0;
}

class RecordedDrawDevice : public GLESDeviceSurfaces
{
public:
    RecordedDrawDevice()
    {
        if (device == nullptr) return;
        caps = &device->GetApi().GetCaps();
        saved = *caps;
        DrawCalls().Reset();
        RecordedGLExtras::Get().Reset();
        FillRecordingGLTable(device->GetApi());
        FillRecordingGLExtras(device->GetApi());
        device->GetApi().glUniformMatrix4fv = RecordUniformMatrix;
        caps->hasMapBufferRange = true;
        // Dynamic buffers take the plain maps of devices without buffer storage unless a test asks.
        caps->hasBufferStorage = false;
        caps->hasBaseVertex = true;
        caps->maxVertexAttribs = 16;
    }
    ~RecordedDrawDevice()
    {
        for (GfxBuffer* buffer : m_Buffers)
            device->DeleteBuffer(buffer);
        if (caps != nullptr) *caps = saved;
    }
    RecordedDrawDevice(const RecordedDrawDevice&) = delete;
    RecordedDrawDevice& operator=(const RecordedDrawDevice&) = delete;

    VertexBuffer* Vertices(size_t size, int mode = 0)
    {
        VertexBuffer* buffer = device->CreateVertexBuffer();
        m_Buffers.push_back(buffer);
        std::vector<uint8_t> data(size, 1);
        device->UpdateBuffer(buffer, mode, 0, size, data.data(), 0);
        return buffer;
    }
    IndexBuffer* Indices(size_t count)
    {
        IndexBuffer* buffer = device->CreateIndexBuffer();
        m_Buffers.push_back(buffer);
        std::vector<uint16_t> data(count, 0);
        device->UpdateBuffer(buffer, 0, 0, count * 2, data.data(), 0);
        return buffer;
    }

    GraphicsCaps* caps = nullptr;
    GraphicsCaps saved;

private:
    std::vector<GfxBuffer*> m_Buffers;
};


// Position (3 floats) at 0, colour (4 bytes) at 12, texture coordinates (2 floats) at 16, stream 0.
VertexChannelLayout PositionColourUVLayout()
{
    VertexChannelLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
    layout.channels[kShaderChannelTexCoord0] = {0, 16, kChannelFormatFloat, 2};
    return layout;
}

std::vector<std::vector<int64_t>> ArgsOf(const char* name)
{
    std::vector<std::vector<int64_t>> found;
    for (const GLCall& call : DrawCalls().calls)
        if (call.name == name) found.push_back(call.args);
    return found;
}
} // namespace

TEST(RecordedGLESDrawBuffers, ModeChangeTakesANewDataBufferOfTheMappedUsage)
{
    RecordedDrawDevice fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    VertexBuffer* vertices = fixture.Vertices(256, 0);
    auto* gles = static_cast<VertexBufferGLES*>(vertices);
    const DataBufferGLES* first = gles->GetDataBuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetUsage(), 0);

    std::vector<uint8_t> data(256, 2);
    fixture.device->UpdateBuffer(vertices, 1, 0, 256, data.data(), 0);
    ASSERT_NE(gles->GetDataBuffer(), nullptr);
    EXPECT_NE(gles->GetDataBuffer(), first) << "the static buffer went back to the pool";
    EXPECT_EQ(gles->GetDataBuffer()->GetUsage(), 1);

    struct Case
    {
        int mode, vertexUsage, indexUsage;
    };
    for (const Case& c : {Case{0, 0, 4}, Case{1, 1, 5}, Case{2, 2, 6}, Case{3, 3, 5}, Case{7, 1, 5}})
    {
        EXPECT_EQ(VertexBufferUsageMapperGLES::Map(c.mode), c.vertexUsage) << c.mode;
        EXPECT_EQ(IndexBufferUsageMapperGLES::Map(c.mode), c.indexUsage) << c.mode;
    }
}

TEST(RecordedGLESDrawBuffers, WritesThroughTheCpuCopyUploadExactlyTheWrittenRange)
{
    RecordedDrawDevice fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    fixture.caps->hasMapBufferRange = false;
    VertexBuffer* vertices = fixture.Vertices(1024, 1);
    DrawCalls().calls.clear();

    auto* bytes = static_cast<uint8_t*>(fixture.device->BeginBufferWrite(vertices, 256, 64));
    ASSERT_NE(bytes, nullptr);
    std::memset(bytes, 7, 64);
    fixture.device->EndBufferWrite(vertices, 64);
    const auto uploads = ArgsOf("glBufferSubData");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0][1], 256);
    EXPECT_EQ(uploads[0][2], 64);
    EXPECT_EQ(ArgsOf("glMapBufferRange").size(), 0u);
    EXPECT_EQ(static_cast<VertexBufferGLES*>(vertices)->GetCpuCopySize(), 1024u) << "dynamic data keeps its copy";

    VertexBuffer* fixed = fixture.Vertices(128, 0);
    ASSERT_NE(fixture.device->BeginBufferWrite(fixed, 0, 0), nullptr);
    fixture.device->EndBufferWrite(fixed, 128);
    EXPECT_EQ(static_cast<VertexBufferGLES*>(fixed)->GetCpuCopySize(), 0u) << "static data frees it";
}

TEST(RecordedGLESDrawBuffers, MappedWritesAndRangesPastTheEnd)
{
    RecordedDrawDevice fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    VertexBuffer* dynamic = fixture.Vertices(1024, 1);
    VertexBuffer* streaming = fixture.Vertices(1024, 2);
    VertexBuffer* fixed = fixture.Vertices(1024, 0);
    DrawCalls().calls.clear();

    // Size 0 maps from the offset to the end.
    ASSERT_NE(fixture.device->BeginBufferWrite(dynamic, 1000, 0), nullptr);
    fixture.device->EndBufferWrite(dynamic, 24);
    ASSERT_NE(fixture.device->BeginBufferWrite(streaming, 0, 512), nullptr);
    fixture.device->EndBufferWrite(streaming, 512);
    auto maps = ArgsOf("glMapBufferRange");
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0][1], 1000);
    EXPECT_EQ(maps[0][2], 24);
    EXPECT_EQ(maps[0][3], 0x3A);
    EXPECT_EQ(maps[1][2], 512);
    EXPECT_EQ(maps[1][3], 0x32);
    EXPECT_EQ(DrawCalls().Count("glUnmapBuffer"), 2);

    EXPECT_EQ(fixture.device->BeginBufferWrite(fixed, 0, 16), nullptr) << "static buffers are not mapped";

    LogCapture log;
    struct Case
    {
        size_t offset, size;
        bool mapping;
    };
    for (const Case& c : {Case{1000, 64, true}, Case{1000, 64, false}, Case{2000, 0, false}, Case{0, 1025, false}})
    {
        fixture.caps->hasMapBufferRange = c.mapping;
        EXPECT_EQ(fixture.device->BeginBufferWrite(dynamic, c.offset, c.size), nullptr) << c.offset << "+" << c.size;
    }
    EXPECT_EQ(log.Count("Illegal offset/size in BeginBufferWrite()"), 4);
    EXPECT_EQ(static_cast<VertexBufferGLES*>(dynamic)->GetCpuCopySize(), 0u) << "no memory handed out";
}

namespace
{
// Buffer storage recorded; its persistent maps succeed unless refused.
bool s_RefusePersistentMaps = false;
void GL_APIENTRY RecordBufferStorage(GLenum target, GLsizeiptr size, const void* data, GLbitfield flags)
{
    DrawCalls().calls.push_back({"glBufferStorage", {target, int64_t(size), data != nullptr, flags}});
}
decltype(GLFunctionsGLES::glMapBufferRange) s_RecordedMap = nullptr;
void* GL_APIENTRY MapUnlessRefused(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    void* mapped = s_RecordedMap(target, offset, length, access);
    return s_RefusePersistentMaps && (access & GL_MAP_PERSISTENT_BIT_EXT) != 0 ? nullptr : mapped;
}
} // namespace

// With buffer storage a dynamic buffer's storage is mapped once, persistently and coherently, and
// its writes are plain stores: no map, flush or unmap between draws. A swap for storage the GPU
// may still read maps the new storage once; a driver refusing the mapping gets a plain buffer.
TEST(RecordedGLESDrawBuffers, DynamicWritesGoThroughOneKeptMapping)
{
    RecordedDrawDevice fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GLApiGLES& api = fixture.device->GetApi();
    const auto savedStorage = api.glBufferStorage;
    api.glBufferStorage = RecordBufferStorage;
    s_RecordedMap = api.glMapBufferRange;
    api.glMapBufferRange = MapUnlessRefused;
    fixture.caps->hasBufferStorage = true;
    constexpr int64_t kPersistent = GL_MAP_READ_BIT | GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT_EXT |
                                    GL_MAP_COHERENT_BIT_EXT;

    for (bool refused : {false, true})
    {
        SCOPED_TRACE(refused ? "mapping refused" : "mapping kept");
        s_RefusePersistentMaps = refused;
        DrawCalls().calls.clear();
        auto* dynamic = static_cast<VertexBufferGLES*>(fixture.Vertices(1024, 1));
        const auto storage = ArgsOf("glBufferStorage");
        ASSERT_EQ(storage.size(), 1u);
        EXPECT_EQ(storage[0][1], 1024);
        EXPECT_EQ(storage[0][2], 1) << "the first upload fills the storage";
        EXPECT_EQ(storage[0][3], kPersistent | GL_DYNAMIC_STORAGE_BIT_EXT);
        ASSERT_EQ(ArgsOf("glMapBufferRange").size(), 1u);
        EXPECT_EQ(ArgsOf("glMapBufferRange")[0][3], kPersistent);
        EXPECT_EQ(dynamic->GetDataBuffer()->IsPersistentlyMapped(), !refused);
        EXPECT_EQ(ArgsOf("glBufferData").size(), refused ? 1u : 0u) << "a refused mapping falls back";

        for (int frame = 0; frame < 2; ++frame)
        {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // The GPU still reads the storage drawn last: the write takes storage of its own.
            dynamic->MarkUsed();
            const int32_t drawn = dynamic->GetGLBuffer();
            DrawCalls().calls.clear();
            auto* bytes = static_cast<uint8_t*>(fixture.device->BeginBufferWrite(dynamic, 256, 64));
            ASSERT_NE(bytes, nullptr);
            std::memset(bytes, 7, 64);
            fixture.device->EndBufferWrite(dynamic, 64);
            EXPECT_NE(dynamic->GetGLBuffer(), drawn);
            const int writeCalls = DrawCalls().Count("glMapBufferRange") + DrawCalls().Count("glUnmapBuffer") +
                                   DrawCalls().Count("glFlushMappedBufferRange");
            EXPECT_EQ(writeCalls, refused ? 4 : 1) << "kept: the new storage's one mapping";
            // A second write into the same storage this frame.
            DrawCalls().calls.clear();
            bytes = static_cast<uint8_t*>(fixture.device->BeginBufferWrite(dynamic, 0, 128));
            ASSERT_NE(bytes, nullptr);
            std::memset(bytes, 8, 128);
            fixture.device->EndBufferWrite(dynamic, 128);
            EXPECT_EQ(DrawCalls().calls.empty(), !refused);
        }
    }
    s_RefusePersistentMaps = false;
    api.glMapBufferRange = s_RecordedMap;
    api.glBufferStorage = savedStorage;
}

TEST(RecordedGLESDrawBuffers, StreamingWritesAppendBehindTheFirstOfTheFrame)
{
    RecordedDrawDevice fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    auto* streaming = static_cast<VertexBufferGLES*>(fixture.Vertices(1024, 2));
    // The GPU still reads last frame's storage: the first write of this frame takes another one,
    // which must hold the whole buffer for the writes appended behind it.
    streaming->MarkUsed();
    const int32_t drawn = streaming->GetGLBuffer();
    DrawCalls().calls.clear();
    for (size_t offset : {size_t(0), size_t(64), size_t(960)})
    {
        auto* bytes = static_cast<uint8_t*>(fixture.device->BeginBufferWrite(streaming, offset, 64));
        ASSERT_NE(bytes, nullptr) << offset;
        std::memset(bytes, 9, 64);
        fixture.device->EndBufferWrite(streaming, 64);
    }
    EXPECT_NE(streaming->GetGLBuffer(), drawn);
    EXPECT_GE(streaming->GetDataBuffer()->GetSize(), 1024);
    const auto maps = ArgsOf("glMapBufferRange");
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[2][1], 960);
    EXPECT_EQ(maps[2][3], 0x32);
    EXPECT_EQ(DrawCalls().Count("glUnmapBuffer"), 3);
}

TEST(RecordedGLESDrawBuffers, VertexAttributesFollowTheChannelAssignment)
{
    RecordedDrawDevice fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;
    VertexBuffer* vertices = fixture.Vertices(24 * 8);
    VertexDeclaration* declaration = device.GetVertexDeclaration(PositionColourUVLayout());
    ASSERT_NE(declaration, nullptr);
    VertexStreamSource stream = {vertices, 24};
    const int32_t glBuffer = static_cast<VertexBufferGLES*>(vertices)->GetGLBuffer();

    ChannelAssigns assigns;
    assigns.Bind(kShaderChannelVertex, 0);
    assigns.Bind(kShaderChannelColor, 1);
    assigns.Bind(kShaderChannelTexCoord0, 3); // the unspecified input
    assigns.Bind(kShaderChannelTexCoord0, 4);
    assigns.Bind(kShaderChannelNormal, 2);    // no normal in the layout
    DrawConsole().clear();
    SetConsoleCallback(CaptureDrawConsole);
    device.GetApi().cache.enabledAttributes = 0xFFFF; // every location seen enabled
    DrawCalls().calls.clear();
    SetupVertexAttributes(device, device.GetApi(), assigns, *static_cast<VertexDeclarationGLES*>(declaration),
                          &stream, 2, 1, 0);
    SetConsoleCallback(nullptr);
    EXPECT_NE(DrawConsole().find("Warning: unspecified texcoord bound\n"), std::string::npos);

    const auto pointers = ArgsOf("glVertexAttribPointer");
    ASSERT_EQ(pointers.size(), 3u);
    // location, components, type, normalised, stride, offset (channel offset + stride x first vertex)
    EXPECT_EQ(pointers[0], (std::vector<int64_t>{0, 3, GL_FLOAT, GL_FALSE, 24, 0 + 48}));
    EXPECT_EQ(pointers[1], (std::vector<int64_t>{1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, 12 + 48}));
    EXPECT_EQ(pointers[2], (std::vector<int64_t>{3, 2, GL_FLOAT, GL_FALSE, 24, 16 + 48}));
    EXPECT_EQ(device.GetApi().cache.attributes[0].buffer, glBuffer);
    EXPECT_EQ(DrawCalls().Count("glDisableVertexAttribArray", {2}), 1) << "unused locations are disabled";
    EXPECT_EQ(DrawCalls().Count("glDisableVertexAttribArray", {15}), 1);
    EXPECT_EQ(DrawCalls().Count("glDisableVertexAttribArray", {1}), 0);
    EXPECT_EQ(DrawCalls().Count("glDisableVertexAttribArray", {0}), 0) << "location 0 never is";

    // Beyond the attribute limit the input is skipped with a warning.
    fixture.caps->maxVertexAttribs = 3;
    DrawConsole().clear();
    SetConsoleCallback(CaptureDrawConsole);
    SetupVertexAttributes(device, device.GetApi(), assigns, *static_cast<VertexDeclarationGLES*>(declaration),
                          &stream, 0, 1, 0);
    SetConsoleCallback(nullptr);
    EXPECT_NE(DrawConsole().find("Warning: Exceeds maximum vertex attributes.\n"), std::string::npos);
}

// A set-up repeated for the next draw of the same mesh makes no GL call; whatever changed the
// attributes, the buffers or the default stream in between brings back exactly the calls that
// re-establish the set-up, and a warning is printed again for every draw that has one.
TEST(RecordedGLESDrawBuffers, RepeatedVertexSetupsFollowEveryChangeInBetween)
{
    RecordedDrawDevice fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;
    GLApiGLES& api = device.GetApi();
    VertexBuffer* vertices = fixture.Vertices(24 * 8);
    const auto& declaration = *static_cast<VertexDeclarationGLES*>(device.GetVertexDeclaration(PositionColourUVLayout()));
    VertexChannelLayout shiftedUV = PositionColourUVLayout();
    shiftedUV.channels[kShaderChannelTexCoord0].offset = 20;
    const auto& other = *static_cast<VertexDeclarationGLES*>(device.GetVertexDeclaration(shiftedUV));
    ChannelAssigns assigns;
    assigns.Bind(kShaderChannelVertex, 0);
    assigns.Bind(kShaderChannelColor, 1);
    assigns.Bind(kShaderChannelTexCoord0, 4);
    VertexStreamSource stream = {vertices, 24};
    auto setup = [&] { SetupVertexAttributes(device, api, assigns, declaration, &stream, 0, 1, 0); };

    struct Case
    {
        const char* change;
        std::function<void()> between;
        int pointers;
        int enables;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0, 0},
        {"another layout's set-up", [&] { SetupVertexAttributes(device, api, assigns, other, &stream, 0, 1, 0); }, 1, 0},
        {"an attribute disabled", [&] { DisableVertexAttribute(api, 1); }, 0, 1},
        {"a full state reset", [&] { device.InvalidateState(); }, 3, 3},
        {"the stream's data buffer replaced", [&] { device.UpdateBuffer(vertices, 1, 0, 24 * 8, nullptr, 0); }, 3, 0},
        {"the stride", [&] { stream.stride = 32; }, 3, 0},
    };
    device.InvalidateState();
    setup();
    for (const Case& c : cases)
    {
        c.between();
        const int32_t buffer = static_cast<VertexBufferGLES*>(vertices)->GetGLBuffer();
        DrawCalls().calls.clear();
        setup();
        EXPECT_EQ(DrawCalls().Count("glVertexAttribPointer"), c.pointers) << c.change;
        EXPECT_EQ(DrawCalls().Count("glEnableVertexAttribArray"), c.enables) << c.change;
        EXPECT_EQ(api.cache.attributes[0].buffer, buffer) << c.change;
        EXPECT_EQ(int(api.cache.attributes[0].stride), int(stream.stride)) << c.change;
        DrawCalls().calls.clear();
        setup();
        EXPECT_TRUE(DrawCalls().calls.empty()) << "the repeat after " << c.change;
    }

    // A channel without a stream reads the device's default buffer, which a longer draw replaces.
    VertexChannelLayout normalApart = PositionColourUVLayout();
    normalApart.channels[kShaderChannelNormal] = {1, 0, kChannelFormatFloat, 3};
    const auto& apart = *static_cast<VertexDeclarationGLES*>(device.GetVertexDeclaration(normalApart));
    ChannelAssigns withNormal = assigns;
    withNormal.Bind(kShaderChannelNormal, 2);
    SetupVertexAttributes(device, api, withNormal, apart, &stream, 0, 1, 4);
    const int32_t shortDefault = api.cache.attributes[2].buffer;
    SetupVertexAttributes(device, api, withNormal, apart, &stream, 0, 1, 1 << 16);
    const int32_t longDefault = GetGLBufferOf(device.GetDefaultVertexBuffer(1, 1 << 16).buffer);
    EXPECT_NE(longDefault, shortDefault);
    EXPECT_EQ(api.cache.attributes[2].buffer, longDefault);

    // The unspecified input warns at every set-up that meets it.
    ChannelAssigns unspecified = assigns;
    unspecified.Bind(kShaderChannelTexCoord0, 3);
    SetConsoleCallback(CaptureDrawConsole);
    for (int draw = 0; draw < 2; ++draw)
    {
        DrawConsole().clear();
        SetupVertexAttributes(device, api, unspecified, declaration, &stream, 0, 1, 0);
        EXPECT_NE(DrawConsole().find("Warning: unspecified texcoord bound\n"), std::string::npos) << draw;
    }
    SetConsoleCallback(nullptr);
}

TEST(RecordedGLESDrawBuffers, DeclarationCacheGivesOneObjectPerLayout)
{
    RecordedDrawDevice fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;
    const size_t before = device.GetVertexDeclarationCount();
    VertexChannelLayout a = PositionColourUVLayout();
    VertexChannelLayout b = a;
    b.channels[kShaderChannelTexCoord0].offset = 20;
    VertexDeclaration* first = device.GetVertexDeclaration(a);
    EXPECT_EQ(device.GetVertexDeclaration(a), first);
    VertexDeclaration* second = device.GetVertexDeclaration(b);
    EXPECT_NE(second, first);
    EXPECT_EQ(device.GetVertexDeclarationCount(), before + 2);
    EXPECT_EQ(std::memcmp(&static_cast<VertexDeclarationGLES*>(second)->layout, &b, sizeof b), 0);
}

TEST(RecordedGLESDrawBuffers, RangesWithoutBaseVertexRebindPerDistinctBaseVertex)
{
    RecordedDrawDevice fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;
    VertexBuffer* vertices = fixture.Vertices(24 * 200);
    IndexBuffer* indices = fixture.Indices(30);
    VertexDeclaration* declaration = device.GetVertexDeclaration(PositionColourUVLayout());
    VertexStreamSource stream = {vertices, 24};
    DrawBuffersRange ranges[3];
    for (DrawBuffersRange& range : ranges)
    {
        range.indexCount = 6;
        range.vertexCount = 4;
    }
    ranges[2].baseVertex = 100;
    ranges[1].firstIndexByte = 12;

    for (bool baseVertex : {false, true})
    {
        fixture.caps->hasBaseVertex = baseVertex;
        device.InvalidateState();
        DrawCalls().calls.clear();
        device.DrawBuffers(indices, &stream, 1, ranges, 3, declaration, 1u << kShaderChannelVertex);
        const auto positions = ArgsOf("glVertexAttribPointer");
        const size_t expected = baseVertex ? 1u : 2u;
        ASSERT_EQ(positions.size(), expected) << baseVertex;
        if (!baseVertex)
        {
            EXPECT_EQ(positions[1][5], 100 * 24);
        }
        EXPECT_EQ(DrawCalls().Count("glDrawElements") + DrawCalls().Count("glDrawElementsBaseVertex"), 3);
        EXPECT_EQ(DrawCalls().Count("glDrawElementsBaseVertex"), baseVertex ? 1 : 0);
    }
}

TEST(RecordedGLESDrawBuffers, StatisticsCountPrimitivesPerTopology)
{
    RecordedDrawDevice fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;
    VertexBuffer* vertices = fixture.Vertices(24 * 64);
    VertexDeclaration* declaration = device.GetVertexDeclaration(PositionColourUVLayout());
    VertexStreamSource stream = {vertices, 24};
    struct Case
    {
        GfxPrimitiveType topology;
        uint32_t vertices;
        int primitives;
    };
    const Case cases[] = {
        {kPrimitiveTriangles, 12, 4}, {kPrimitiveTriangleStrip, 12, 10}, {kPrimitiveQuads, 12, 6},
        {kPrimitiveLines, 12, 6},     {kPrimitiveLineStrip, 12, 11},     {kPrimitivePoints, 12, 12},
    };
    for (const Case& c : cases)
    {
        device.GetFrameStats().ResetFrame();
        DrawBuffersRange ranges[2];
        ranges[0].topology = ranges[1].topology = c.topology;
        ranges[0].vertexCount = ranges[1].vertexCount = c.vertices;
        device.DrawBuffers(nullptr, &stream, 1, ranges, 2, declaration, 1u << kShaderChannelVertex);
        const auto& counters = device.GetFrameStats().GetCounters();
        EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawCalls], 2) << int(c.topology);
        EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawPrimitives], 2 * c.primitives) << int(c.topology);
        EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawVertices], int(2 * c.vertices)) << int(c.topology);
        EXPECT_EQ(counters.draw[GfxDeviceStats::kDrawBatches], 1) << int(c.topology);
    }
}

TEST(RecordedGLESDrawBuffers, IndexRangesPastTheBufferAndMissingDeclarationsDrawNothing)
{
    RecordedDrawDevice fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;
    VertexBuffer* vertices = fixture.Vertices(24 * 16);
    IndexBuffer* indices = fixture.Indices(6);
    VertexDeclaration* declaration = device.GetVertexDeclaration(PositionColourUVLayout());
    VertexStreamSource stream = {vertices, 24};
    DrawBuffersRange ranges[2];
    ranges[0].indexCount = 6;
    ranges[0].vertexCount = 4;
    ranges[1].indexCount = 6;
    ranges[1].firstIndexByte = 2; // one index too far
    ranges[1].vertexCount = 4;
    DrawCalls().calls.clear();
    LogCapture log;
    device.DrawBuffers(indices, &stream, 1, ranges, 2, declaration, 1u << kShaderChannelVertex);
    EXPECT_EQ(DrawCalls().Count("glDrawElements"), 1);
    EXPECT_EQ(log.Count("DrawBuffers: the index range reaches past the end of the index buffer; range skipped"), 1);

    DrawCalls().calls.clear();
    device.DrawBuffers(indices, &stream, 1, ranges, 1, nullptr, 1u << kShaderChannelVertex);
    EXPECT_EQ(DrawCalls().calls.size(), 0u);
}

TEST(RecordedGLESDrawBuffers, BuiltinMatricesUploadAfterTheirInputsChange)
{
    RecordedDrawDevice fixture;
    SKIP_WITHOUT_MESA_DEVICE(fixture.device);
    GfxDeviceGLES& device = *fixture.device;
    // Locations 10 to 15: MVP, model-view, model, inverse model, transposed and inverse-transposed
    // model-view.
    BuiltinMatrixParamSlots slots;
    for (int i = 0; i < kBuiltinObjectMatrixCount; ++i)
        slots.slots[i].index = 10 + i;
    device.SetBuiltinMatrixSlots(kShaderStageVertex, &slots);
    auto uploaded = [&] {
        std::vector<int64_t> locations;
        for (const auto& args : ArgsOf("glUniformMatrix4fv"))
            locations.push_back(args[0]);
        DrawCalls().calls.clear();
        return locations;
    };
    device.GetState().matrixDirty = 0;
    Matrix4x4f matrix;
    matrix.SetIdentity();
    device.SetWorldMatrix(matrix);
    device.BeforeDrawCall();
    EXPECT_EQ(uploaded(), (std::vector<int64_t>{10, 11, 12, 13, 14, 15}));
    device.BeforeDrawCall();
    EXPECT_EQ(uploaded(), (std::vector<int64_t>{})) << "nothing changed";
    device.SetProjectionMatrix(matrix);
    device.BeforeDrawCall();
    EXPECT_EQ(uploaded(), (std::vector<int64_t>{10}));
    device.BeforeDrawCall();
    EXPECT_EQ(uploaded(), (std::vector<int64_t>{10})) << "the projection bit is not consumed by draws";
    device.GetState().matrixDirty = 2; // view only
    device.BeforeDrawCall();
    EXPECT_EQ(uploaded(), (std::vector<int64_t>{10, 11, 14, 15}));
    device.SetBuiltinMatrixSlots(kShaderStageVertex, nullptr);
}
