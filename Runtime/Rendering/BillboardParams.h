#pragma once
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

// The three built-in vectors and the keyword billboard shaders orient their quads by.
// "BILLBOARD_FACE_CAMERA_POS" is on when faceCameraPosition is set; from the view matrix's third
// row z: tangent T = z x up (its first row when looking straight up or down), normal
// N = up x T, and the camera parameters (position, angle of T around up in [0, 2 pi)).
void SetBillboardShaderParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins, bool faceCameraPosition,
                              const Matrix4x4f& viewMatrix, const Vector3f& position);

// Lets a pass set the billboard values for a while: closing a scope that was set puts back the
// keyword and vectors it found when it opened; closing one that was never set leaves them alone.
class BillboardParamsScope
{
public:
    BillboardParamsScope(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins);
    ~BillboardParamsScope();
    BillboardParamsScope(const BillboardParamsScope&) = delete;
    BillboardParamsScope& operator=(const BillboardParamsScope&) = delete;

    void Set(bool faceCameraPosition, const Matrix4x4f& viewMatrix, const Vector3f& position);

private:
    ShaderKeywordSet& m_Keywords;
    BuiltinShaderParamValues& m_Builtins;
    BuiltinVector m_Saved[3];
    bool m_SavedKeyword;
    bool m_Changed = false;
};

// The keyword's index, registered on first use.
int GetBillboardFaceCameraPosKeyword();
