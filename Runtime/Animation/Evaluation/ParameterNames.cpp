#include "Runtime/Animation/Evaluation/ParameterNames.h"

#include "Runtime/Core/CRC32.h"

namespace
{
const char* const kParameterNames[kParameterNameCount] = {
    "T", "Q", "S",
    "A", "B", "C", "D", "E",
    "X", "Y", "Z", "W",
    "Result", "Min", "Max",
    "Value",
    "MinMin", "MinMax", "MaxMin", "MaxMax",
    "In", "Out",
    "RangeA", "RangeB", "RangeC", "RangeD", "RangeE",
    "WeightA", "WeightB", "WeightC", "WeightD", "WeightE",
    "OutA", "OutB", "OutC", "OutD", "OutE",
    "Num", "Den", "Rem",
    "DampTime", "DeltaTime", "PreviousValue",
    "GravityWeight",
    "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX",
    "RefWeight", "PivotWeight",
    "XI", "XO",
    "Condition",
    "StateTime", "StateSpeed", "StateExitTime", "DoTransition",
    "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime",
    "StateMachineWeight", "TransitionTime", "BlendWeight", "StateWeight",
    "StabilizeFeet", "RootX",
    "LeftFoot.WeightT", "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR",
    "ComputeSource", "LookAt",
    "LeftFootX", "RightFootX",
    "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ",
    "LeftFootStableT", "LeftFootStableQ", "RightFootStableT", "RightFootStableQ",
    "RootSpeedT", "RootSpeedQ", "RootStableT", "RootStableQ",
    "LeftFootProjX", "RightFootProjX",
    "PlantFeet",
    "LeftFootSafeX", "RightFootSafeX",
    "PositionX", "PositionY", "PositionZ",
    "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW",
    "ScaleX", "ScaleY", "ScaleZ",
    "DynamicCurve",
};

struct ParameterNameTable
{
    ParameterNameEntry entries[kParameterNameCount];

    ParameterNameTable()
    {
        for (int i = 0; i < kParameterNameCount; ++i)
        {
            const char* name = kParameterNames[i];
            entries[i] = {Crc32OfString(name), name};
        }
    }
};
} // namespace

const ParameterNameEntry* GetParameterNameTable()
{
    // Guarded static initialisation: concurrent first calls from the main thread and animation jobs
    // build the table once, and every caller sees it finished.
    static const ParameterNameTable table;
    return table.entries;
}

uint32_t GetParameterNameId(int32_t index)
{
    return GetParameterNameTable()[index].id;
}
