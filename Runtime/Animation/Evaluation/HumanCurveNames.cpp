#include "Runtime/Animation/Evaluation/HumanCurveNames.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "Runtime/Animation/Evaluation/HumanNames.h"
#include "Runtime/Core/CRC32.h"

namespace
{
HumanCurveName gHumanCurveName;

const char* const kGoalBones[kHumanGoalCount] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};
const char* const kVectorAxes[3] = {".x", ".y", ".z"};
const char* const kQuaternionAxes[4] = {".x", ".y", ".z", ".w"};

class CurveNameWriter
{
public:
    void Add(const char* first, const char* second = "", const char* third = "", const char* fourth = "")
    {
        std::snprintf(gHumanCurveName.names[m_Next++], kHumanCurveNameSize, "%s%s%s%s", first, second, third, fourth);
    }
    // name + "T" + .x .y .z, then name + "Q" + .x .y .z .w
    void AddTransform(const char* name)
    {
        for (const char* axis : kVectorAxes)
            Add(name, "T", axis);
        for (const char* axis : kQuaternionAxes)
            Add(name, "Q", axis);
    }

private:
    uint32_t m_Next = 0;
};

void AddHandCurves(CurveNameWriter& writer, const char* hand)
{
    for (uint32_t finger = 0; finger < kFingerCount; ++finger)
        for (uint32_t dof = 0; dof < kFingerDoFCount; ++dof)
            writer.Add(hand, GetFingerName(finger), ".", GetFingerDoFName(dof));
}
} // namespace

void BuildHumanCurveNames()
{
    CurveNameWriter writer;
    writer.AddTransform("Motion");
    writer.AddTransform("Root");
    for (const char* goal : kGoalBones)
        writer.AddTransform(goal);
    for (uint32_t muscle = 0; muscle < kMuscleCount; ++muscle)
        writer.Add(GetMuscleName(muscle));
    AddHandCurves(writer, "LeftHand.");
    AddHandCurves(writer, "RightHand.");
    for (uint32_t tdof = 0; tdof < kHumanTDoFCount; ++tdof)
        for (const char* axis : kVectorAxes)
            writer.Add(GetBoneName(uint32_t(GetTDoFBone(tdof))), "TDOF", axis);

    for (uint32_t i = 0; i < kHumanCurveCount; ++i)
    {
        const char* name = gHumanCurveName.names[i];
        gHumanCurveName.pairs[i] = {i, Crc32OfString(name)};
    }
    std::sort(std::begin(gHumanCurveName.pairs), std::end(gHumanCurveName.pairs),
              [](const HumanCurveName::Pair& a, const HumanCurveName::Pair& b) { return a.hash < b.hash; });
}

int32_t FindHumanCurveIndex(uint32_t hash)
{
    const HumanCurveName::Pair* begin = std::begin(gHumanCurveName.pairs);
    const HumanCurveName::Pair* end = std::end(gHumanCurveName.pairs);
    const HumanCurveName::Pair* found =
        std::lower_bound(begin, end, hash, [](const HumanCurveName::Pair& pair, uint32_t h) { return pair.hash < h; });
    return found != end && found->hash == hash ? int32_t(found->index) : -1;
}

void ClearHumanCurveNames()
{
    for (char* name : gHumanCurveName.names)
        name[0] = '\0';
}

const char* GetHumanCurveName(uint32_t index)
{
    return gHumanCurveName.names[index];
}
