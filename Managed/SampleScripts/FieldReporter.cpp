#include "Managed/SampleScripts/FieldReporter.h"

#include "Managed/TovraEngine/ValueClasses.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/IMGUI/RectOffset.h"

namespace SampleScripts
{
namespace
{
std::string Text(const qorvax::String* text)
{
    return text != nullptr ? qorvax::StringToUTF8(text) : std::string("(null)");
}
const char* ClassName(const qorvax::Object* object)
{
    return object != nullptr ? object->GetClass()->GetName().c_str() : "(null)";
}
// The native value a managed value class wraps.
template <class T, class Holder> const T* NativeOf(const Holder* holder)
{
    return holder != nullptr ? reinterpret_cast<const T*>(holder->m_Ptr.value) : nullptr;
}
} // namespace

void FieldReporter::Start()
{
    std::printf("FieldReporter: flag=%d letter=%d small=%d octet=%d short=%d ushort=%d\n", flag ? 1 : 0, int(letter),
                int(small), int(octet), int(shortValue), int(ushortValue));
    std::printf("FieldReporter: number=%d unsigned=%u wide=%lld unsignedWide=%llu ratio=%g precise=%g\n", number,
                unsignedNumber, static_cast<long long>(wide), static_cast<unsigned long long>(unsignedWide),
                double(ratio), precise);
    std::printf("FieldReporter: title=%s position=%g,%g,%g size=%g,%g weights4=%g,%g,%g,%g\n", Text(title).c_str(),
                double(position.x), double(position.y), double(position.z), double(size.x), double(size.y),
                double(weights4.x), double(weights4.y), double(weights4.z), double(weights4.w));
    std::printf("FieldReporter: area=%g,%g,%g,%g turn=%g,%g,%g,%g matrix column 0=%g,%g,%g,%g row 0=%g,%g,%g,%g\n",
                double(area.m_XMin), double(area.m_YMin), double(area.m_Width), double(area.m_Height),
                double(turn.x), double(turn.y), double(turn.z), double(turn.w), double(matrix.m00),
                double(matrix.m10), double(matrix.m20), double(matrix.m30), double(matrix.m00), double(matrix.m01),
                double(matrix.m02), double(matrix.m03));
    std::printf("FieldReporter: box=%g,%g,%g/%g,%g,%g color=%g,%g,%g,%g color32=%d,%d,%d,%d mask=%d\n",
                double(box.m_Center.x), double(box.m_Center.y), double(box.m_Center.z), double(box.m_Extents.x),
                double(box.m_Extents.y), double(box.m_Extents.z), double(color.r), double(color.g), double(color.b),
                double(color.a), color32.r, color32.g, color32.b, color32.a, mask.m_Mask);
    const AnimationCurve* nativeCurve = NativeOf<AnimationCurve>(curve);
    const RectOffset* nativePadding = NativeOf<RectOffset>(padding);
    std::printf("FieldReporter: curve keys=%d at 1=%g gradient=%s padding=%d,%d,%d,%d\n",
                nativeCurve != nullptr ? nativeCurve->GetKeyCount() : -1,
                nativeCurve != nullptr ? double(nativeCurve->Evaluate(1.0f)) : 0.0,
                gradient != nullptr ? "set" : "(null)", nativePadding != nullptr ? nativePadding->left : -1,
                nativePadding != nullptr ? nativePadding->right : -1, nativePadding != nullptr ? nativePadding->top : -1,
                nativePadding != nullptr ? nativePadding->bottom : -1);
    std::printf("FieldReporter: owner=%s ownerTransform=%s partner=%s partnerIsSelf=%d\n", ClassName(owner),
                ClassName(ownerTransform), ClassName(partner), partner == this ? 1 : 0);
    std::string line = "FieldReporter: scores=";
    // Items after the first of a list are preceded by a comma.
    auto item = [&line](int32_t i, const std::string& text) { line.append(i ? "," : "").append(text); };
    for (int32_t i = 0; scores != nullptr && i < scores->Length(); ++i)
        item(i, std::to_string((*scores)[i]));
    line += " names=";
    for (int32_t i = 0; names != nullptr && i < names->Length(); ++i)
        item(i, Text((*names)[i]));
    line += " bits=";
    for (int32_t i = 0; bits != nullptr && i < bits->Length(); ++i)
        item(i, std::to_string((*bits)[i]));
    line += " targets=";
    for (int32_t i = 0; targets != nullptr && i < targets->Length(); ++i)
        item(i, ClassName((*targets)[i]));
    line += " weights=";
    for (int32_t i = 0; weights != nullptr && i < weights->get_Count(); ++i)
    {
        char number[32];
        std::snprintf(number, sizeof number, "%g", double(weights->get_Item(i)));
        item(i, number);
    }
    std::printf("%s\n", line.c_str());
    std::printf("FieldReporter: stat=%d %s loadout=%s %d %s ids=%d loadouts=%d second=%s\n", stat.value,
                Text(stat.label).c_str(), loadout != nullptr ? Text(loadout->name).c_str() : "(null)",
                loadout != nullptr ? loadout->stat.value : -1,
                loadout != nullptr ? Text(loadout->stat.label).c_str() : "(null)",
                loadout != nullptr && loadout->ids != nullptr ? loadout->ids->get_Count() : -1,
                loadouts != nullptr ? loadouts->Length() : -1,
                loadouts != nullptr && loadouts->Length() > 1 && (*loadouts)[1] != nullptr
                    ? Text((*loadouts)[1]->name).c_str()
                    : "(null)");
    std::fflush(stdout);
}
} // namespace SampleScripts

QORVAX_DESCRIBE_CLASS(SampleScripts::Stat);
QORVAX_DESCRIBE_CLASS(SampleScripts::Loadout);
QORVAX_DESCRIBE_CLASS(SampleScripts::FieldReporter);
