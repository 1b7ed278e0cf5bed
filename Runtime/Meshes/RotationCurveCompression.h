#pragma once
#include "Runtime/Core/EngineString.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Meshes/PackedBitVector.h"

// A rotation curve of a compressed animation clip: key times in hundredths of a second as packed
// differences, key values as packed quaternions, slopes in 6 bits.
struct CompressedAnimationCurve
{
    EngineString m_Path;
    PackedIntBitVector m_Times;
    PackedQuatBitVector m_Values;
    PackedFloatBitVector m_Slopes;
    int m_PreInfinity = 0;
    int m_PostInfinity = 0;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferString(m_Path, "m_Path");
        transfer.Align();
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};

// False, and nothing packed, for a curve with a key before time 0: the stored times carry no
// offset, so such keys would come back shifted.
bool CompressRotationCurve(CompressedAnimationCurve& compressed, const QuaternionAnimationCurve& curve,
                           const char* path);
// False, and the curve untouched, when the members do not describe the same keys.
bool DecompressRotationCurve(const CompressedAnimationCurve& compressed, QuaternionAnimationCurve& curve,
                             EngineString& path);
