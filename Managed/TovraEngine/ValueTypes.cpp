#include "Managed/TovraEngine/ValueTypes.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "Kits/Qorvax/Format.h"
#include "Kits/Qorvax/Text.h"
#include "Managed/TovraEngine/ApiString.h"
#include "Managed/TovraEngine/Mathf.h"

namespace TovraEngine
{
namespace
{
// The square of 0.00001 as single precision computes it: the threshold of the approximate ==.
constexpr float kSqrEqualityThreshold = 1e-5f * 1e-5f;
constexpr float kNormalizeThreshold = 1e-5f;

[[noreturn]] void RaiseBadIndex(const char* typeName)
{
    qorvax::RaiseByName("System", "IndexOutOfRangeException", std::string("Invalid ") + typeName + " index!");
}

bool FloatEquals(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The text form of each component under `format`, boxed as strings for the shared composite text.
qorvax::Object* FormattedComponent(float value, qorvax::String* format)
{
    const std::string formatText = format != nullptr ? qorvax::StringToUTF8(format) : std::string();
    return qorvax::StringNew(qorvax::FormatDouble(value, formatText, 7));
}

constexpr const char* kTwoComponents = "({0:F1}, {1:F1})";
constexpr const char* kThreeComponents = "({0:F1}, {1:F1}, {2:F1})";
} // namespace

const char* const kFourComponentFormat = "({0:F1}, {1:F1}, {2:F1}, {3:F1})";

int32_t FloatHash(float value)
{
    return std::bit_cast<int32_t>(value);
}

// --- Vector2 ---

void Vector2::ctor(float newX, float newY)
{
    x = newX;
    y = newY;
}

float Vector2::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    default: RaiseBadIndex("Vector2");
    }
}

void Vector2::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    default: RaiseBadIndex("Vector2");
    }
}

float Vector2::get_sqrMagnitude() const { return x * x + y * y; }
Vector2 Vector2::Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
float Vector2::Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float Vector2::SqrMagnitude(Vector2 a) { return a.x * a.x + a.y * a.y; }
Vector2 Vector2::op_Addition(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
Vector2 Vector2::op_Subtraction(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
Vector2 Vector2::op_Multiply(Vector2 a, float d) { return {a.x * d, a.y * d}; }
Vector2 Vector2::op_Division(Vector2 a, float d) { return {a.x / d, a.y / d}; }
bool Vector2::op_Equality(Vector2 a, Vector2 b) { return SqrMagnitude(op_Subtraction(a, b)) < kSqrEqualityThreshold; }
bool Vector2::op_Inequality(Vector2 a, Vector2 b) { return !op_Equality(a, b); }
Vector2 Vector2::FromVector3(Vector3 v) { return {v.x, v.y}; }
Vector3 Vector2::ToVector3(Vector2 v) { return {v.x, v.y, 0.0f}; }

bool Vector2::Equals(qorvax::Object* other) const
{
    if (other == nullptr || other->GetClass() != qorvax::ClassOf<Vector2>()) return false;
    const Vector2 o = qorvax::UnboxValue<Vector2>(other);
    return FloatEquals(x, o.x) && FloatEquals(y, o.y);
}

int32_t Vector2::GetHashCode() const { return FloatHash(x) ^ (FloatHash(y) << 2); }

qorvax::String* Vector2::ToString() const
{
    return ApiString::Format(kTwoComponents, {qorvax::BoxValue(x), qorvax::BoxValue(y)});
}

qorvax::String* Vector2::ToStringFormat(qorvax::String* format) const
{
    return ApiString::Format(kTwoComponents, {FormattedComponent(x, format), FormattedComponent(y, format)});
}

// --- Vector3 ---

void Vector3::ctor(float newX, float newY, float newZ)
{
    x = newX;
    y = newY;
    z = newZ;
}

void Vector3::ctorXY(float newX, float newY) { ctor(newX, newY, 0.0f); }

float Vector3::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: RaiseBadIndex("Vector3");
    }
}

void Vector3::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    default: RaiseBadIndex("Vector3");
    }
}

float Vector3::get_magnitude() const { return Magnitude(*this); }
float Vector3::get_sqrMagnitude() const { return SqrMagnitude(*this); }
Vector3 Vector3::get_normalized() const { return Normalize(*this); }
void Vector3::NormalizeSelf() { *this = Normalize(*this); }

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t)
{
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

Vector3 Vector3::Cross(Vector3 a, Vector3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vector3::Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Vector3::Magnitude(Vector3 a) { return std::sqrt(SqrMagnitude(a)); }
float Vector3::SqrMagnitude(Vector3 a) { return a.x * a.x + a.y * a.y + a.z * a.z; }

float Vector3::Distance(Vector3 a, Vector3 b)
{
    const Vector3 d = op_Subtraction(a, b);
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

Vector3 Vector3::Normalize(Vector3 a)
{
    const float length = Magnitude(a);
    if (length > kNormalizeThreshold) return op_Division(a, length);
    return get_zero();
}

Vector3 Vector3::Min(Vector3 a, Vector3 b)
{
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}

Vector3 Vector3::Max(Vector3 a, Vector3 b)
{
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

Vector3 Vector3::op_Addition(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Vector3::op_Subtraction(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Vector3::op_UnaryNegation(Vector3 a) { return {-a.x, -a.y, -a.z}; }
Vector3 Vector3::op_Multiply(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
Vector3 Vector3::op_MultiplyScalarFirst(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
Vector3 Vector3::op_Division(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
bool Vector3::op_Equality(Vector3 a, Vector3 b) { return SqrMagnitude(op_Subtraction(a, b)) < kSqrEqualityThreshold; }
bool Vector3::op_Inequality(Vector3 a, Vector3 b) { return !op_Equality(a, b); }

bool Vector3::Equals(qorvax::Object* other) const
{
    if (other == nullptr || other->GetClass() != qorvax::ClassOf<Vector3>()) return false;
    const Vector3 o = qorvax::UnboxValue<Vector3>(other);
    return FloatEquals(x, o.x) && FloatEquals(y, o.y) && FloatEquals(z, o.z);
}

int32_t Vector3::GetHashCode() const { return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2); }

qorvax::String* Vector3::ToString() const
{
    return ApiString::Format(kThreeComponents, {qorvax::BoxValue(x), qorvax::BoxValue(y), qorvax::BoxValue(z)});
}

qorvax::String* Vector3::ToStringFormat(qorvax::String* format) const
{
    return ApiString::Format(kThreeComponents, {FormattedComponent(x, format), FormattedComponent(y, format),
                                                   FormattedComponent(z, format)});
}

// --- Vector4 ---

void Vector4::ctor(float newX, float newY, float newZ, float newW)
{
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
}

float Vector4::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: RaiseBadIndex("Vector4");
    }
}

void Vector4::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    case 3: w = value; break;
    default: RaiseBadIndex("Vector4");
    }
}

float Vector4::get_sqrMagnitude() const { return SqrMagnitude(*this); }
float Vector4::Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
float Vector4::SqrMagnitude(Vector4 a) { return Dot(a, a); }
Vector4 Vector4::op_Subtraction(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
Vector4 Vector4::op_Division(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
bool Vector4::op_Equality(Vector4 a, Vector4 b) { return SqrMagnitude(op_Subtraction(a, b)) < kSqrEqualityThreshold; }
Vector4 Vector4::FromVector3(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }

bool Vector4::Equals(qorvax::Object* other) const
{
    if (other == nullptr || other->GetClass() != qorvax::ClassOf<Vector4>()) return false;
    const Vector4 o = qorvax::UnboxValue<Vector4>(other);
    return FloatEquals(x, o.x) && FloatEquals(y, o.y) && FloatEquals(z, o.z) && FloatEquals(w, o.w);
}

int32_t Vector4::GetHashCode() const
{
    return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2) ^ (FloatHash(w) >> 1);
}

qorvax::String* Vector4::ToString() const
{
    return ApiString::Format(kFourComponentFormat, {qorvax::BoxValue(x), qorvax::BoxValue(y), qorvax::BoxValue(z),
                                                       qorvax::BoxValue(w)});
}

// --- Quaternion ---

void Quaternion::ctor(float newX, float newY, float newZ, float newW)
{
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
}

float Quaternion::Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis)
{
    static qorvax::InternalCall<void(float, Vector3*, Quaternion*)> s_Call(
        "TovraEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,TovraEngine.Vector3&,TovraEngine.Quaternion&)");
    Quaternion result{};
    s_Call(angle, &axis, &result);
    return result;
}

Quaternion Quaternion::FromToRotation(Vector3 fromDirection, Vector3 toDirection)
{
    static qorvax::InternalCall<void(Vector3*, Vector3*, Quaternion*)> s_Call(
        "TovraEngine.Quaternion::INTERNAL_CALL_FromToRotation(TovraEngine.Vector3&,TovraEngine.Vector3&,"
        "TovraEngine.Quaternion&)");
    Quaternion result{};
    s_Call(&fromDirection, &toDirection, &result);
    return result;
}

Quaternion Quaternion::LookRotation(Vector3 forward)
{
    static qorvax::InternalCall<void(Vector3*, Vector3*, Quaternion*)> s_Call(
        "TovraEngine.Quaternion::INTERNAL_CALL_LookRotation(TovraEngine.Vector3&,TovraEngine.Vector3&,"
        "TovraEngine.Quaternion&)");
    Vector3 upwards = Vector3::get_up();
    Quaternion result{};
    s_Call(&forward, &upwards, &result);
    return result;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    static qorvax::InternalCall<void(Quaternion*, Quaternion*, float, Quaternion*)> s_Call(
        "TovraEngine.Quaternion::INTERNAL_CALL_Slerp(TovraEngine.Quaternion&,TovraEngine.Quaternion&,System.Single,"
        "TovraEngine.Quaternion&)");
    Quaternion result{};
    s_Call(&a, &b, t, &result);
    return result;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    static qorvax::InternalCall<void(Quaternion*, Quaternion*, float, Quaternion*)> s_Call(
        "TovraEngine.Quaternion::INTERNAL_CALL_Lerp(TovraEngine.Quaternion&,TovraEngine.Quaternion&,System.Single,"
        "TovraEngine.Quaternion&)");
    Quaternion result{};
    s_Call(&a, &b, t, &result);
    return result;
}

Quaternion Quaternion::Inverse(Quaternion rotation)
{
    static qorvax::InternalCall<void(Quaternion*, Quaternion*)> s_Call(
        "TovraEngine.Quaternion::INTERNAL_CALL_Inverse(TovraEngine.Quaternion&,TovraEngine.Quaternion&)");
    Quaternion result{};
    s_Call(&rotation, &result);
    return result;
}

Vector3 Quaternion::Internal_ToEulerRad(Quaternion rotation)
{
    static qorvax::InternalCall<void(Quaternion*, Vector3*)> s_Call(
        "TovraEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(TovraEngine.Quaternion&,TovraEngine.Vector3&)");
    Vector3 result{};
    s_Call(&rotation, &result);
    return result;
}

Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler)
{
    static qorvax::InternalCall<void(Vector3*, Quaternion*)> s_Call(
        "TovraEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(TovraEngine.Vector3&,TovraEngine.Quaternion&)");
    Quaternion result{};
    s_Call(&euler, &result);
    return result;
}

Vector3 Quaternion::get_eulerAngles() const { return Vector3::op_Multiply(Internal_ToEulerRad(*this), Mathf::Rad2Deg); }

Quaternion Quaternion::Euler(float xAngle, float yAngle, float zAngle)
{
    return Internal_FromEulerRad(Vector3{xAngle, yAngle, zAngle} * Mathf::Deg2Rad);
}

Quaternion Quaternion::EulerVector(Vector3 euler) { return Internal_FromEulerRad(euler * Mathf::Deg2Rad); }

Quaternion Quaternion::op_Multiply(Quaternion a, Quaternion b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 Quaternion::op_MultiplyPoint(Quaternion q, Vector3 p)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
}

bool Quaternion::op_Inequality(Quaternion lhs, Quaternion rhs) { return Dot(lhs, rhs) <= 0.999999f; }

bool Quaternion::Equals(qorvax::Object* other) const
{
    if (other == nullptr || other->GetClass() != qorvax::ClassOf<Quaternion>()) return false;
    const Quaternion o = qorvax::UnboxValue<Quaternion>(other);
    return FloatEquals(x, o.x) && FloatEquals(y, o.y) && FloatEquals(z, o.z) && FloatEquals(w, o.w);
}

int32_t Quaternion::GetHashCode() const { return Vector4{x, y, z, w}.GetHashCode(); }
qorvax::String* Quaternion::ToString() const { return Vector4{x, y, z, w}.ToString(); }

qorvax::String* Quaternion::ToStringFormat(qorvax::String* format) const
{
    return ApiString::Format(kFourComponentFormat, {FormattedComponent(x, format), FormattedComponent(y, format),
                                                       FormattedComponent(z, format), FormattedComponent(w, format)});
}

// --- Matrix4x4 ---

float Matrix4x4::get_Item(int32_t index) const
{
    if (index < 0 || index >= 16) RaiseBadIndex("matrix");
    float value;
    std::memcpy(&value, reinterpret_cast<const char*>(this) + index * sizeof(float), sizeof value);
    return value;
}

void Matrix4x4::set_Item(int32_t index, float value)
{
    if (index < 0 || index >= 16) RaiseBadIndex("matrix");
    std::memcpy(reinterpret_cast<char*>(this) + index * sizeof(float), &value, sizeof value);
}

Vector4 Matrix4x4::GetColumn(int32_t i) const
{
    return {get_Item(i * 4), get_Item(i * 4 + 1), get_Item(i * 4 + 2), get_Item(i * 4 + 3)};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const
{
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

bool Matrix4x4::Equals(qorvax::Object* other) const
{
    if (other == nullptr || other->GetClass() != qorvax::ClassOf<Matrix4x4>()) return false;
    const Matrix4x4 o = qorvax::UnboxValue<Matrix4x4>(other);
    for (int32_t index = 0; index < 16; ++index)
        if (!FloatEquals(get_Item(index), o.get_Item(index))) return false;
    return true;
}

int32_t Matrix4x4::GetHashCode() const
{
    return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^ (GetColumn(2).GetHashCode() >> 2) ^
           (GetColumn(3).GetHashCode() >> 1);
}

qorvax::String* Matrix4x4::ToString() const
{
    auto* args = qorvax::NewArray<qorvax::Object*>(16);
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            (*args)[row * 4 + column] = qorvax::BoxValue(get_ItemRowColumn(row, column));
    return ApiString::Format(qorvax::StringNew("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n"
                                                  "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n"),
                                args);
}

// --- Rect ---

void Rect::ctor(float x, float y, float width, float height)
{
    m_XMin = x;
    m_YMin = y;
    m_Width = width;
    m_Height = height;
}

Rect Rect::MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }
Vector2 Rect::get_center() const { return {m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f}; }

void Rect::set_xMin(float value)
{
    const float oldXMax = get_xMax();
    m_XMin = value;
    m_Width = oldXMax - m_XMin;
}

void Rect::set_yMin(float value)
{
    const float oldYMax = get_yMax();
    m_YMin = value;
    m_Height = oldYMax - m_YMin;
}

bool Rect::Contains(Vector2 point) const
{
    return point.x >= get_xMin() && point.x < get_xMax() && point.y >= get_yMin() && point.y < get_yMax();
}

Rect Rect::OrderMinMax(Rect rect)
{
    if (rect.get_xMin() > rect.get_xMax())
    {
        const float xMax = rect.get_xMax();
        rect.m_Width = -rect.m_Width;
        rect.m_XMin = xMax;
    }
    if (rect.get_yMin() > rect.get_yMax())
    {
        const float yMax = rect.get_yMax();
        rect.m_Height = -rect.m_Height;
        rect.m_YMin = yMax;
    }
    return rect;
}

bool Rect::Overlaps(Rect other) const
{
    return other.get_xMax() > get_xMin() && other.get_xMin() < get_xMax() && other.get_yMax() > get_yMin() &&
           other.get_yMin() < get_yMax();
}

bool Rect::OverlapsInverse(Rect other, bool allowInverse) const
{
    if (!allowInverse) return Overlaps(other);
    return OrderMinMax(*this).Overlaps(OrderMinMax(other));
}

bool Rect::op_Equality(Rect a, Rect b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}

bool Rect::Equals(qorvax::Object* other) const
{
    if (other == nullptr || other->GetClass() != qorvax::ClassOf<Rect>()) return false;
    const Rect o = qorvax::UnboxValue<Rect>(other);
    return FloatEquals(m_XMin, o.m_XMin) && FloatEquals(m_YMin, o.m_YMin) && FloatEquals(m_Width, o.m_Width) &&
           FloatEquals(m_Height, o.m_Height);
}

int32_t Rect::GetHashCode() const
{
    return FloatHash(m_XMin) ^ (FloatHash(m_Width) << 2) ^ (FloatHash(m_YMin) >> 2) ^ (FloatHash(m_Height) >> 1);
}

qorvax::String* Rect::ToString() const
{
    return ApiString::Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})",
                                {qorvax::BoxValue(m_XMin), qorvax::BoxValue(m_YMin), qorvax::BoxValue(m_Width),
                                 qorvax::BoxValue(m_Height)});
}

// --- Bounds ---

void Bounds::ctor(Vector3 center, Vector3 size)
{
    m_Center = center;
    m_Extents = size * 0.5f;
}

void Bounds::SetMinMax(Vector3 min, Vector3 max)
{
    m_Extents = (max - min) * 0.5f;
    m_Center = min + m_Extents;
}

void Bounds::Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point)); }

bool Bounds::op_Equality(Bounds a, Bounds b) { return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents; }

bool Bounds::Equals(qorvax::Object* other) const
{
    if (other == nullptr || other->GetClass() != qorvax::ClassOf<Bounds>()) return false;
    const Bounds o = qorvax::UnboxValue<Bounds>(other);
    return m_Center.Equals(qorvax::BoxValue(o.m_Center)) && m_Extents.Equals(qorvax::BoxValue(o.m_Extents));
}

int32_t Bounds::GetHashCode() const { return m_Center.GetHashCode() ^ (m_Extents.GetHashCode() << 2); }

qorvax::String* Bounds::ToString() const
{
    return ApiString::Format("Center: {0}, Extents: {1}", {m_Center.ToString(), m_Extents.ToString()});
}

// --- Ray and Plane ---

void Ray::ctor(Vector3 origin, Vector3 direction)
{
    m_Origin = origin;
    m_Direction = Vector3::Normalize(direction);
}

qorvax::String* Ray::ToString() const
{
    return ApiString::Format("Origin: {0}, Dir: {1}", {m_Origin.ToString(), m_Direction.ToString()});
}

void Plane::ctor(Vector3 inNormal, Vector3 inPoint)
{
    // The distance uses the unit normal, so the plane passes through the point whatever the normal's length.
    m_Normal = Vector3::Normalize(inNormal);
    m_Distance = -Vector3::Dot(m_Normal, inPoint);
}

bool Plane::Raycast(Ray ray, float& enter) const
{
    const float a = Vector3::Dot(ray.m_Direction, m_Normal);
    const float num = -Vector3::Dot(ray.m_Origin, m_Normal) - m_Distance;
    if (Mathf::Approximately(a, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    enter = num / a;
    return enter > 0.0f;
}

// --- Color and Color32 ---

void Color::ctor(float newR, float newG, float newB, float newA)
{
    r = newR;
    g = newG;
    b = newB;
    a = newA;
}

Color Color::Lerp(Color from, Color to, float t)
{
    t = Mathf::Clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

bool Color::Equals(qorvax::Object* other) const
{
    if (other == nullptr || other->GetClass() != qorvax::ClassOf<Color>()) return false;
    const Color o = qorvax::UnboxValue<Color>(other);
    return FloatEquals(r, o.r) && FloatEquals(g, o.g) && FloatEquals(b, o.b) && FloatEquals(a, o.a);
}

qorvax::String* Color::ToString() const
{
    return ApiString::Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})",
                                {qorvax::BoxValue(r), qorvax::BoxValue(g), qorvax::BoxValue(b), qorvax::BoxValue(a)});
}

void Color32::ctor(uint8_t newR, uint8_t newG, uint8_t newB, uint8_t newA)
{
    r = newR;
    g = newG;
    b = newB;
    a = newA;
}

Color32 Color32::FromColor(Color c)
{
    const auto toByte = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f); };
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

Color Color32::ToColor(Color32 c)
{
    return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f, static_cast<float>(c.b) / 255.0f,
            static_cast<float>(c.a) / 255.0f};
}

qorvax::String* Color32::ToString() const
{
    return ApiString::Format("RGBA({0}, {1}, {2}, {3})",
                                {qorvax::BoxValue(r), qorvax::BoxValue(g), qorvax::BoxValue(b), qorvax::BoxValue(a)});
}

// --- LayerMask ---

int32_t LayerMask::NameToLayer(qorvax::String* layerName)
{
    static qorvax::InternalCall<int32_t(qorvax::String*)> s_Call("TovraEngine.LayerMask::NameToLayer(System.String)");
    return s_Call(layerName);
}

int32_t LayerMask::GetMask(qorvax::Array<qorvax::String*>* layerNames)
{
    if (layerNames == nullptr) qorvax::RaiseArgumentNull("layerNames");
    uint32_t mask = 0;
    for (int32_t i = 0; i < layerNames->Length(); ++i)
    {
        const int32_t layer = NameToLayer((*layerNames)[i]);
        if (layer != -1) mask |= 1u << (static_cast<uint32_t>(layer) % 32u);
    }
    return static_cast<int32_t>(mask);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Vector2);
QORVAX_DESCRIBE_CLASS(TovraEngine::Vector3);
QORVAX_DESCRIBE_CLASS(TovraEngine::Vector4);
QORVAX_DESCRIBE_CLASS(TovraEngine::Quaternion);
QORVAX_DESCRIBE_CLASS(TovraEngine::Rect);
QORVAX_DESCRIBE_CLASS(TovraEngine::Matrix4x4);
QORVAX_DESCRIBE_CLASS(TovraEngine::Bounds);
QORVAX_DESCRIBE_CLASS(TovraEngine::Ray);
QORVAX_DESCRIBE_CLASS(TovraEngine::Plane);
QORVAX_DESCRIBE_CLASS(TovraEngine::Color);
QORVAX_DESCRIBE_CLASS(TovraEngine::Color32);
QORVAX_DESCRIBE_CLASS(TovraEngine::LayerMask);
QORVAX_DESCRIBE_CLASS(TovraEngine::Keyframe);
