#include "Runtime/Rendering/BillboardParams.h"

#include <cmath>

#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
// The built-in vectors in table order: normal, tangent, camera parameters.
struct BillboardVectorIndices
{
    int index[3] = {-1, -1, -1};
    BillboardVectorIndices()
    {
        FindBuiltinVector("tovra_BillboardNormal", index[0]);
        FindBuiltinVector("tovra_BillboardTangent", index[1]);
        FindBuiltinVector("tovra_BillboardCameraParams", index[2]);
    }
};

int BillboardVectorIndex(int which)
{
    static const BillboardVectorIndices s_Indices;
    return s_Indices.index[which];
}

enum
{
    kNormal,
    kTangent,
    kCameraParams
};

// The property names billboard materials use, registered during static initialisation.
struct BillboardPropertyNames
{
    ShaderPropertyID ids[21];
    BillboardPropertyNames()
    {
        static const char* const kNames[21] = {
            "tovra_BillboardTangent",          "tovra_BillboardNormal",           "tovra_BillboardCameraParams",
            "tovra_BillboardInfo",             "tovra_BillboardSize",             "tovra_BillboardImageTexCoords0",
            "tovra_BillboardImageTexCoords1",  "tovra_BillboardImageTexCoords2",  "tovra_BillboardImageTexCoords3",
            "tovra_BillboardImageTexCoords4",  "tovra_BillboardImageTexCoords5",  "tovra_BillboardImageTexCoords6",
            "tovra_BillboardImageTexCoords7",  "tovra_BillboardImageTexCoords8",  "tovra_BillboardImageTexCoords9",
            "tovra_BillboardImageTexCoords10", "tovra_BillboardImageTexCoords11", "tovra_BillboardImageTexCoords12",
            "tovra_BillboardImageTexCoords13", "tovra_BillboardImageTexCoords14", "tovra_BillboardImageTexCoords15"};
        for (int i = 0; i < 21; ++i)
            ShaderPropertyID::Init(ids[i], kNames[i]);
    }
} s_BillboardPropertyNames;
} // namespace

int GetBillboardFaceCameraPosKeyword()
{
    static const int s_Keyword = GetShaderKeywordIndex("BILLBOARD_FACE_CAMERA_POS");
    return s_Keyword;
}

void SetBillboardShaderParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins, bool faceCameraPosition,
                              const Matrix4x4f& viewMatrix, const Vector3f& position)
{
    if (faceCameraPosition)
        keywords.Enable(GetBillboardFaceCameraPosKeyword());
    else
        keywords.Disable(GetBillboardFaceCameraPosKeyword());

    const Vector3f z(viewMatrix.Get(2, 0), viewMatrix.Get(2, 1), viewMatrix.Get(2, 2));
    Vector3f tangent(-z.z, 0.0f, z.x);
    if (SqrMagnitude(tangent) <= 0.000001f)
        tangent = Vector3f(viewMatrix.Get(0, 0), viewMatrix.Get(0, 1), viewMatrix.Get(0, 2));
    else
        tangent = Normalize(tangent);
    const Vector3f normal = NormalizeSafe(Vector3f(tangent.z, 0.0f, -tangent.x));
    float angle = std::atan2(-tangent.x, tangent.z);
    if (angle < 0.0f) angle += 6.2831855f;

    builtins.GetVector(BillboardVectorIndex(kTangent)) = {tangent.x, tangent.y, tangent.z, 0.0f};
    builtins.GetVector(BillboardVectorIndex(kNormal)) = {normal.x, normal.y, normal.z, 0.0f};
    builtins.GetVector(BillboardVectorIndex(kCameraParams)) = {position.x, position.y, position.z, angle};
}

BillboardParamsScope::BillboardParamsScope(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins)
    : m_Keywords(keywords), m_Builtins(builtins), m_SavedKeyword(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()))
{
    for (int i = 0; i < 3; ++i)
        m_Saved[i] = builtins.GetVector(BillboardVectorIndex(i));
}

BillboardParamsScope::~BillboardParamsScope()
{
    if (!m_Changed) return;
    if (m_SavedKeyword)
        m_Keywords.Enable(GetBillboardFaceCameraPosKeyword());
    else
        m_Keywords.Disable(GetBillboardFaceCameraPosKeyword());
    for (int i = 0; i < 3; ++i)
        m_Builtins.GetVector(BillboardVectorIndex(i)) = m_Saved[i];
}

void BillboardParamsScope::Set(bool faceCameraPosition, const Matrix4x4f& viewMatrix, const Vector3f& position)
{
    SetBillboardShaderParams(m_Keywords, m_Builtins, faceCameraPosition, viewMatrix, position);
    m_Changed = true;
}
