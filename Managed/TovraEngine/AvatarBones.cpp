#include "Managed/TovraEngine/AvatarBones.h"

#include <cstring>
#include <string>

namespace TovraEngine
{
namespace
{
char* CopyToUTF8(qorvax::String* text)
{
    if (text == nullptr)
        return nullptr;
    const std::string utf8 = qorvax::StringToUTF8(text);
    char* copy = new char[utf8.size() + 1];
    std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    return copy;
}

qorvax::String* StringFromUTF8(const char* text)
{
    return text != nullptr ? qorvax::StringNew(text) : nullptr;
}

void FreeUTF8(char*& text)
{
    delete[] text;
    text = nullptr;
}
} // namespace

SkeletonBoneNative ToNative(const SkeletonBone& bone)
{
    return {CopyToUTF8(bone.name), bone.position, bone.rotation, bone.scale, bone.transformModified};
}

SkeletonBone FromNative(const SkeletonBoneNative& bone)
{
    return {StringFromUTF8(bone.name), bone.position, bone.rotation, bone.scale, bone.transformModified};
}

void ReleaseNative(SkeletonBoneNative& bone)
{
    FreeUTF8(bone.name);
}

HumanBoneNative ToNative(const HumanBone& bone)
{
    return {CopyToUTF8(bone.m_BoneName), CopyToUTF8(bone.m_HumanName), bone.limit};
}

HumanBone FromNative(const HumanBoneNative& bone)
{
    return {StringFromUTF8(bone.boneName), StringFromUTF8(bone.humanName), bone.limit};
}

void ReleaseNative(HumanBoneNative& bone)
{
    FreeUTF8(bone.boneName);
    FreeUTF8(bone.humanName);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::SkeletonBone);
QORVAX_DESCRIBE_CLASS(TovraEngine::HumanLimit);
QORVAX_DESCRIBE_CLASS(TovraEngine::HumanBone);
