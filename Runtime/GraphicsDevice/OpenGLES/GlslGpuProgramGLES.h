#pragma once
#include <cstdint>
#include <string>

#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"

class GLApiGLES;

// The OpenGL ES device's program: one linked GL program made from the GLSL text of one shader
// variant, reflected into the variant's parameters, with a per-location cache of uniform values.
class GlslGpuProgramGLES : public GpuProgram
{
public:
    enum Stage
    {
        kStageVertex = 1,
        kStageFragment = 2,
        kStageGeometry = 3,
        kStageHull = 4,
        kStageDomain = 5,
        kStageSlotCount = 6,
    };

    // Builds on the current GL API; an empty text makes a program without GL objects.
    GlslGpuProgramGLES(const std::string& text, GpuProgramCreationOutput& output);
    GlslGpuProgramGLES(GLApiGLES& api, const std::string& text, GpuProgramCreationOutput& output);
    ~GlslGpuProgramGLES() override;

    // Values are applied when the program is made current (ApplyGlslProgram).
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}

    int32_t GetGLProgram() const { return m_Program; }
    bool HasStage(int stage) const
    {
        return stage >= kStageVertex && stage < kStageSlotCount && m_HasStage[stage];
    }
    bool HasTessellation() const { return m_HasStage[kStageHull] || m_HasStage[kStageDomain]; }
    // Engine topology code the geometry stage reads (0 triangles, 1 strip, 3 lines, 4 line strip, 5
    // points); -1 without a geometry stage.
    int GetGeometryInputTopology() const { return m_GeometryInputTopology; }
    int GetPatchVertexCount() const { return m_PatchVertexCount; }
    int GetUniformCacheSlotCount() const { return m_UniformCacheSlots; }
    // Which vertex inputs the linked program reads, fed by which channels (draws bind by it).
    const ChannelAssigns& GetChannelAssigns() const { return m_ChannelAssigns; }
    // A debug label on the GL program, when it has one.
    void SetLabel(const char* name);

    // Keeps the per-object built-in matrix of slot `entry` (model-view-projection, model-view,
    // model, ... as the parameter slots order them) as the program last received it; false, with
    // nothing kept, when it already holds that value.
    bool TakeBuiltinMatrix(int entry, const float* matrix);

    // Binds the program and uploads the values of the stream that differ from the cache;
    // textures go to the executing device.
    friend void ApplyGlslProgram(GlslGpuProgramGLES& program, const GpuProgramParameters& parameters,
                                 const uint8_t* values);

private:
    void Build(const std::string& text, GpuProgramCreationOutput& output);
    bool CompileAndLink(const std::string& text, ChannelAssigns& channels);
    void Reflect(GpuProgramParameters& parameters);
    void CreateUniformCache(const GpuProgramParameters& parameters);
    void UploadValue(const GpuProgramParameters::ValueParameter& parameter, size_t position, const uint8_t* payload);

    GLApiGLES* m_Api;
    uint8_t* m_UniformCache = nullptr;
    int m_UniformCacheSlots = 0;
    // Matrices and arrays (64 bytes each) by their position in the value list; GL keeps a
    // program's uniforms while other programs draw, so an unchanged one is not uploaded again.
    uint8_t* m_WideValueCache = nullptr;
    size_t m_WideValueSlots = 0;
    float m_BuiltinMatrices[kBuiltinObjectMatrixCount][16];
    int32_t m_Shaders[kStageSlotCount] = {};
    bool m_HasStage[kStageSlotCount] = {};
    int32_t m_Program = 0;
    int m_GeometryInputTopology = -1;
    int m_PatchVertexCount = 0;
    ChannelAssigns m_ChannelAssigns;
};

void ApplyGlslProgram(GlslGpuProgramGLES& program, const GpuProgramParameters& parameters,
                      const uint8_t* values);

// Reads a linked GL program's uniforms, blocks, samplers, images, storage buffers and counters into
// the parameters (samplers get consecutive units, blocks the binding of their index).
void ReflectGLProgram(GLApiGLES& api, int32_t program, GpuProgramParameters& parameters);
