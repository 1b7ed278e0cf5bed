#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Serialize/BuiltinShaderParamNames.h"

namespace
{
struct NamedIndex
{
    const char* name;
    int index;
};

// Names in index order (for the reverse lookup) and the lookup table sorted by name.
struct NameTable
{
    std::vector<std::string> names;
    std::vector<std::pair<std::string, int>> aliases;
    std::vector<NamedIndex> sorted;

    void Add(std::string name) { names.push_back(std::move(name)); }
    void AddNumbered(const char* prefix, int first, int last)
    {
        for (int i = first; i <= last; ++i)
            Add(prefix + std::to_string(i));
    }
    void Finish()
    {
        for (size_t i = 0; i < names.size(); ++i)
            sorted.push_back({names[i].c_str(), int(i)});
        for (const auto& alias : aliases)
            sorted.push_back({alias.first.c_str(), alias.second});
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const NamedIndex& a, const NamedIndex& b)
                         { return std::strcmp(a.name, b.name) < 0; });
    }
    bool Find(const char* name, int& index) const
    {
        if (name == nullptr) return false;
        auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                                   [](const NamedIndex& entry, const char* key)
                                   { return std::strcmp(entry.name, key) < 0; });
        if (it == sorted.end() || std::strcmp(it->name, name) != 0) return false;
        index = it->index;
        return true;
    }
    const char* Name(int index) const
    {
        return index >= 0 && size_t(index) < names.size() ? names[size_t(index)].c_str() : nullptr;
    }
};

struct BuiltinTables
{
    NameTable objectMatrices, matrices, vectors, textures;
};

BuiltinTables* gTables = nullptr;

std::mutex& TablesMutex()
{
    static std::mutex mutex;
    return mutex;
}

void BuildObjectMatrices(NameTable& t)
{
    for (const char* name :
         {"glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World", "_World2Object",
          "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0"})
        t.Add(name);
}

void BuildMatrices(NameTable& t)
{
    for (const char* name :
         {"tovra_MatrixV", "glstate_matrix_projection", "tovra_MatrixVP", "_WorldToCamera", "_CameraToWorld",
          "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3", "tovra_LightmapMatrix",
          "_Projector", "_ProjectorDistance", "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0",
          "tovra_CameraProjection", "tovra_CameraInvProjection"})
        t.Add(name);
    t.aliases = {{"tovra_World2Shadow", 5},
                 {"tovra_World2Shadow0", 5},
                 {"tovra_World2Shadow1", 6},
                 {"tovra_World2Shadow2", 7},
                 {"tovra_World2Shadow3", 8}};
}

void BuildVectors(NameTable& t)
{
    t.AddNumbered("tovra_LightColor", 0, 7);
    t.AddNumbered("tovra_LightPosition", 0, 7);
    t.AddNumbered("tovra_SpotDirection", 0, 7);
    t.AddNumbered("tovra_LightAtten", 0, 7);
    for (const char* name : {"tovra_VertexLightParams", "glstate_lightmodel_ambient", "_WorldSpaceLightPos0",
                             "_LightColor0", "_WorldSpaceCameraPos", "tovra_WorldTransformParams",
                             "_ProjectionParams", "_ScreenParams", "_ZBufferParams", "tovra_OrthoParams",
                             "_LightPositionRange", "tovra_Ambient", "tovra_LightmapFade"})
        t.Add(name);
    t.AddNumbered("_ShadowOffsets", 0, 3);
    for (const char* name :
         {"_LightShadowData", "tovra_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar"})
        t.Add(name);
    t.AddNumbered("tovra_ShadowSplitSpheres", 0, 3);
    for (const char* name : {"tovra_ShadowSplitSqRadii",
                             "tovra_ShadowCascadeScales",
                             "tovra_ShadowFadeCenterAndType",
                             "tovra_LODFade",
                             "tovra_LightmapST",
                             "tovra_DynamicLightmapST",
                             "tovra_SHAr",
                             "tovra_SHAg",
                             "tovra_SHAb",
                             "tovra_SHBr",
                             "tovra_SHBg",
                             "tovra_SHBb",
                             "tovra_SHC",
                             "_Time",
                             "_SinTime",
                             "_CosTime",
                             "_PiTime",
                             "tovra_DeltaTime",
                             "tovra_4LightPosX0",
                             "tovra_4LightPosY0",
                             "tovra_4LightPosZ0",
                             "tovra_4LightAtten0",
                             "tovra_FogStart",
                             "tovra_FogEnd",
                             "tovra_FogDensity",
                             "tovra_FogColor",
                             "tovra_FogParams",
                             "tovra_ColorSpaceGrey",
                             "tovra_ColorSpaceDouble",
                             "tovra_ColorSpaceLuminance",
                             "tovra_NPOTScale"})
        t.Add(name);
    t.AddNumbered("tovra_CameraWorldClipPlanes", 0, 5);
    for (const char* name : {"tovra_AmbientSky", "tovra_AmbientEquator", "tovra_AmbientGround",
                             "tovra_ColorSpaceDielectricSpec"})
        t.Add(name);
    t.AddNumbered("_PlanarReflection", 0, 2);
    t.AddNumbered("_PlanarReflectionTangent", 0, 2);
    t.AddNumbered("_PlanarReflectionBiTangent", 0, 2);
    for (const char* name :
         {"tovra_SpecCube0_HDR", "tovra_SpecCube0_BoxMax", "tovra_SpecCube0_BoxMin",
          "tovra_SpecCube0_ProbePosition", "tovra_SpecCube1_HDR", "tovra_SpecCube1_BoxMax",
          "tovra_SpecCube1_BoxMin", "tovra_SpecCube1_ProbePosition", "tovra_BillboardNormal",
          "tovra_BillboardTangent", "tovra_BillboardCameraParams"})
        t.Add(name);
    for (int light = 0; light < 4; ++light)
    {
        const std::string prefix = "glstate_light" + std::to_string(light);
        t.aliases.push_back({prefix + "_diffuse", light});
        t.aliases.push_back({prefix + "_position", 8 + light});
        t.aliases.push_back({prefix + "_attenuation", 24 + light});
        t.aliases.push_back({prefix + "_spotDirection", 16 + light});
    }
}

void BuildTextures(NameTable& t)
{
    for (const char* name : {"white",
                             "black",
                             "red",
                             "gray",
                             "grey",
                             "grayscaleRamp",
                             "greyscaleRamp",
                             "bump",
                             "blackCube",
                             "lightmap",
                             "tovra_Lightmap",
                             "tovra_LightmapInd",
                             "tovra_DynamicLightmap",
                             "tovra_DynamicDirectionality",
                             "tovra_DynamicNormal",
                             "_DitherMaskLOD",
                             "_DitherMaskLOD2D",
                             "tovra_RandomRotation16",
                             "tovra_NHxRoughness",
                             "tovra_SpecCube0",
                             "tovra_SpecCube1"})
        t.Add(name);
    t.AddNumbered("_PlanarReflectionTex", 0, 2);
}

const BuiltinTables& Tables()
{
    InitBuiltinShaderParamNames();
    return *gTables;
}

// What the shader property registry sees of these tables.
class InstalledBuiltinTables : public BuiltinShaderParamNameTables
{
public:
    void Initialize() override { InitBuiltinShaderParamNames(); }
    void Cleanup() override { CleanupBuiltinShaderParamNames(); }
    bool FindVector(const char* name, int& index) const override { return FindBuiltinVector(name, index); }
    bool FindMatrix(const char* name, int& index) const override { return FindBuiltinMatrix(name, index); }
    bool FindTexture(const char* name, int& index) const override { return FindBuiltinTexture(name, index); }
    const char* GetVectorName(int index) const override { return GetBuiltinVectorName(index); }
    const char* GetMatrixName(int index) const override { return GetBuiltinMatrixName(index); }
    const char* GetTextureName(int index) const override { return GetBuiltinTextureName(index); }
};

InstalledBuiltinTables gInstalledTables;

// Only a pointer is stored: safe during static initialisation, before the registry is built.
struct InstallBuiltinTables
{
    InstallBuiltinTables()
    {
        if (GetBuiltinShaderParamNameTables() == nullptr) SetBuiltinShaderParamNameTables(&gInstalledTables);
    }
} gInstallBuiltinTables;
} // namespace

void BuiltinShaderParamValues::Init()
{
    std::memset(static_cast<void*>(vectors), 0, sizeof(vectors));
    std::memset(static_cast<void*>(matrices), 0, sizeof(matrices));
    for (int i = 0; i < 8; ++i)
        vectors[kShaderVecLightPosition0 + i].x = 1.0f;
    for (BuiltinTextureSlot& slot : textures)
        slot = {0, 0, 5, -1};
}

void InitBuiltinShaderParamNames()
{
    std::lock_guard<std::mutex> lock(TablesMutex());
    if (gTables != nullptr) return;
    BuiltinTables* tables = new BuiltinTables();
    BuildObjectMatrices(tables->objectMatrices);
    BuildMatrices(tables->matrices);
    BuildVectors(tables->vectors);
    BuildTextures(tables->textures);
    for (NameTable* table : {&tables->objectMatrices, &tables->matrices, &tables->vectors, &tables->textures})
        table->Finish();
    gTables = tables;
}

void CleanupBuiltinShaderParamNames()
{
    std::lock_guard<std::mutex> lock(TablesMutex());
    delete gTables;
    gTables = nullptr;
}

bool FindBuiltinObjectMatrix(const char* name, int& index)
{
    return Tables().objectMatrices.Find(name, index);
}

bool FindBuiltinVector(const char* name, int& index)
{
    return Tables().vectors.Find(name, index);
}

bool FindBuiltinMatrix(const char* name, int& index)
{
    return Tables().matrices.Find(name, index);
}

bool FindBuiltinTexture(const char* name, int& index)
{
    return Tables().textures.Find(name, index);
}

const char* GetBuiltinObjectMatrixName(int index)
{
    return Tables().objectMatrices.Name(index);
}

const char* GetBuiltinMatrixName(int index)
{
    return Tables().matrices.Name(index);
}

const char* GetBuiltinVectorName(int index)
{
    return Tables().vectors.Name(index);
}

const char* GetBuiltinTextureName(int index)
{
    return Tables().textures.Name(index);
}

void SetBuiltinVectorByName(BuiltinShaderParamValues& values, const char* name, const BuiltinVector& value)
{
    int index;
    if (FindBuiltinVector(name, index)) values.GetVector(index) = value;
}

void SetBuiltinMatrixByName(BuiltinShaderParamValues& values, const char* name, const Matrix4x4f& value)
{
    int index;
    if (FindBuiltinMatrix(name, index)) values.GetMatrix(index) = value;
}

int BuiltinVectorIndex(const char* name)
{
    int index = -1;
    return FindBuiltinVector(name, index) ? index : -1;
}

int BuiltinMatrixIndex(const char* name)
{
    int index = -1;
    return FindBuiltinMatrix(name, index) ? index : -1;
}
