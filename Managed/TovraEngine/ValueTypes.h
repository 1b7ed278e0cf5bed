#pragma once
// The engine's value types as scripts hold them. Each has exactly the memory layout of its native
// counterpart (Runtime/Math), so arrays of them and fields holding them are copied byte for byte.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
struct Vector3;

struct Vector2
{
    float x, y;

    void ctor(float newX, float newY);
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    float get_sqrMagnitude() const;
    bool Equals(qorvax::Object* other) const;
    int32_t GetHashCode() const;
    qorvax::String* ToString() const;
    qorvax::String* ToStringFormat(qorvax::String* format) const;

    static Vector2 get_zero() { return {0.0f, 0.0f}; }
    static Vector2 get_one() { return {1.0f, 1.0f}; }
    static Vector2 get_up() { return {0.0f, 1.0f}; }
    static Vector2 get_right() { return {1.0f, 0.0f}; }
    static Vector2 Scale(Vector2 a, Vector2 b);
    static float Dot(Vector2 a, Vector2 b);
    static float SqrMagnitude(Vector2 a);
    static Vector2 op_Addition(Vector2 a, Vector2 b);
    static Vector2 op_Subtraction(Vector2 a, Vector2 b);
    static Vector2 op_Multiply(Vector2 a, float d);
    static Vector2 op_Division(Vector2 a, float d);
    static bool op_Equality(Vector2 a, Vector2 b);
    static bool op_Inequality(Vector2 a, Vector2 b);
    static Vector2 FromVector3(Vector3 v);
    static Vector3 ToVector3(Vector2 v);

    QORVAX_STRUCT(Vector2, "TovraEngine.dll", "TovraEngine", "Vector2")
    {
        c.Field("x", &Vector2::x);
        c.Field("y", &Vector2::y);
        c.Constructor(&Vector2::ctor);
        c.Property("Item", &Vector2::get_Item, &Vector2::set_Item);
        c.Property("sqrMagnitude", &Vector2::get_sqrMagnitude);
        c.Property("zero", &Vector2::get_zero);
        c.Property("one", &Vector2::get_one);
        c.Property("up", &Vector2::get_up);
        c.Property("right", &Vector2::get_right);
        c.Method("Scale", &Vector2::Scale);
        c.Method("Dot", &Vector2::Dot);
        c.Method("SqrMagnitude", &Vector2::SqrMagnitude);
        c.Method("op_Addition", &Vector2::op_Addition);
        c.Method("op_Subtraction", &Vector2::op_Subtraction);
        c.Method("op_Multiply", &Vector2::op_Multiply);
        c.Method("op_Division", &Vector2::op_Division);
        c.Method("op_Equality", &Vector2::op_Equality);
        c.Method("op_Inequality", &Vector2::op_Inequality);
        c.Method("op_Implicit", &Vector2::FromVector3);
        c.Method("op_Implicit", &Vector2::ToVector3);
        c.Method("Equals", &Vector2::Equals);
        c.Method("GetHashCode", &Vector2::GetHashCode);
        c.Method("ToString", static_cast<qorvax::String* (Vector2::*)() const>(&Vector2::ToString));
        c.Method("ToString", &Vector2::ToStringFormat);
    }
};

struct Vector3
{
    float x, y, z;

    void ctor(float newX, float newY, float newZ);
    void ctorXY(float newX, float newY);
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    float get_magnitude() const;
    float get_sqrMagnitude() const;
    Vector3 get_normalized() const;
    void NormalizeSelf();
    bool Equals(qorvax::Object* other) const;
    int32_t GetHashCode() const;
    qorvax::String* ToString() const;
    qorvax::String* ToStringFormat(qorvax::String* format) const;

    static Vector3 get_zero() { return {0.0f, 0.0f, 0.0f}; }
    static Vector3 get_one() { return {1.0f, 1.0f, 1.0f}; }
    static Vector3 get_forward() { return {0.0f, 0.0f, 1.0f}; }
    static Vector3 get_back() { return {0.0f, 0.0f, -1.0f}; }
    static Vector3 get_up() { return {0.0f, 1.0f, 0.0f}; }
    static Vector3 get_down() { return {0.0f, -1.0f, 0.0f}; }
    static Vector3 get_left() { return {-1.0f, 0.0f, 0.0f}; }
    static Vector3 get_right() { return {1.0f, 0.0f, 0.0f}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    static Vector3 Scale(Vector3 a, Vector3 b);
    static Vector3 Cross(Vector3 a, Vector3 b);
    static float Dot(Vector3 a, Vector3 b);
    static float Magnitude(Vector3 a);
    static float SqrMagnitude(Vector3 a);
    static float Distance(Vector3 a, Vector3 b);
    static Vector3 Normalize(Vector3 a);
    static Vector3 Min(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b);
    static Vector3 op_Addition(Vector3 a, Vector3 b);
    static Vector3 op_Subtraction(Vector3 a, Vector3 b);
    static Vector3 op_UnaryNegation(Vector3 a);
    static Vector3 op_Multiply(Vector3 a, float d);
    static Vector3 op_MultiplyScalarFirst(float d, Vector3 a);
    static Vector3 op_Division(Vector3 a, float d);
    static bool op_Equality(Vector3 a, Vector3 b);
    static bool op_Inequality(Vector3 a, Vector3 b);

    QORVAX_STRUCT(Vector3, "TovraEngine.dll", "TovraEngine", "Vector3")
    {
        c.Field("x", &Vector3::x);
        c.Field("y", &Vector3::y);
        c.Field("z", &Vector3::z);
        c.Constructor(&Vector3::ctor);
        c.Constructor(&Vector3::ctorXY);
        c.Property("Item", &Vector3::get_Item, &Vector3::set_Item);
        c.Property("magnitude", &Vector3::get_magnitude);
        c.Property("sqrMagnitude", &Vector3::get_sqrMagnitude);
        c.Property("normalized", &Vector3::get_normalized);
        c.Property("zero", &Vector3::get_zero);
        c.Property("one", &Vector3::get_one);
        c.Property("forward", &Vector3::get_forward);
        c.Property("back", &Vector3::get_back);
        c.Property("up", &Vector3::get_up);
        c.Property("down", &Vector3::get_down);
        c.Property("left", &Vector3::get_left);
        c.Property("right", &Vector3::get_right);
        c.Method("Lerp", &Vector3::Lerp);
        c.Method("Scale", &Vector3::Scale);
        c.Method("Cross", &Vector3::Cross);
        c.Method("Dot", &Vector3::Dot);
        c.Method("Magnitude", &Vector3::Magnitude);
        c.Method("SqrMagnitude", &Vector3::SqrMagnitude);
        c.Method("Distance", &Vector3::Distance);
        c.Method("Normalize", &Vector3::Normalize);
        c.Method("Normalize", &Vector3::NormalizeSelf);
        c.Method("Min", &Vector3::Min);
        c.Method("Max", &Vector3::Max);
        c.Method("op_Addition", &Vector3::op_Addition);
        c.Method("op_Subtraction", &Vector3::op_Subtraction);
        c.Method("op_UnaryNegation", &Vector3::op_UnaryNegation);
        c.Method("op_Multiply", &Vector3::op_Multiply);
        c.Method("op_Multiply", &Vector3::op_MultiplyScalarFirst);
        c.Method("op_Division", &Vector3::op_Division);
        c.Method("op_Equality", &Vector3::op_Equality);
        c.Method("op_Inequality", &Vector3::op_Inequality);
        c.Method("Equals", &Vector3::Equals);
        c.Method("GetHashCode", &Vector3::GetHashCode);
        c.Method("ToString", static_cast<qorvax::String* (Vector3::*)() const>(&Vector3::ToString));
        c.Method("ToString", &Vector3::ToStringFormat);
    }
};

struct Vector4
{
    float x, y, z, w;

    void ctor(float newX, float newY, float newZ, float newW);
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    float get_sqrMagnitude() const;
    bool Equals(qorvax::Object* other) const;
    int32_t GetHashCode() const;
    qorvax::String* ToString() const;

    static Vector4 get_zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static float Dot(Vector4 a, Vector4 b);
    static float SqrMagnitude(Vector4 a);
    static Vector4 op_Subtraction(Vector4 a, Vector4 b);
    static Vector4 op_Division(Vector4 a, float d);
    static bool op_Equality(Vector4 a, Vector4 b);
    static Vector4 FromVector3(Vector3 v);

    QORVAX_STRUCT(Vector4, "TovraEngine.dll", "TovraEngine", "Vector4")
    {
        c.Field("x", &Vector4::x);
        c.Field("y", &Vector4::y);
        c.Field("z", &Vector4::z);
        c.Field("w", &Vector4::w);
        c.Constructor(&Vector4::ctor);
        c.Property("Item", &Vector4::get_Item, &Vector4::set_Item);
        c.Property("sqrMagnitude", &Vector4::get_sqrMagnitude);
        c.Property("zero", &Vector4::get_zero);
        c.Method("Dot", &Vector4::Dot);
        c.Method("SqrMagnitude", &Vector4::SqrMagnitude);
        c.Method("op_Subtraction", &Vector4::op_Subtraction);
        c.Method("op_Division", &Vector4::op_Division);
        c.Method("op_Equality", &Vector4::op_Equality);
        c.Method("op_Implicit", &Vector4::FromVector3);
        c.Method("Equals", &Vector4::Equals);
        c.Method("GetHashCode", &Vector4::GetHashCode);
        c.Method("ToString", &Vector4::ToString);
    }
};

// Operators for native callers of the managed math; each forwards to its managed counterpart.
inline Vector2 operator+(Vector2 a, Vector2 b) { return Vector2::op_Addition(a, b); }
inline Vector2 operator-(Vector2 a, Vector2 b) { return Vector2::op_Subtraction(a, b); }
inline Vector2 operator*(Vector2 a, float d) { return Vector2::op_Multiply(a, d); }
inline Vector2 operator/(Vector2 a, float d) { return Vector2::op_Division(a, d); }
inline bool operator==(Vector2 a, Vector2 b) { return Vector2::op_Equality(a, b); }
inline bool operator!=(Vector2 a, Vector2 b) { return Vector2::op_Inequality(a, b); }
inline Vector3 operator+(Vector3 a, Vector3 b) { return Vector3::op_Addition(a, b); }
inline Vector3 operator-(Vector3 a, Vector3 b) { return Vector3::op_Subtraction(a, b); }
inline Vector3 operator-(Vector3 a) { return Vector3::op_UnaryNegation(a); }
inline Vector3 operator*(Vector3 a, float d) { return Vector3::op_Multiply(a, d); }
inline Vector3 operator*(float d, Vector3 a) { return Vector3::op_MultiplyScalarFirst(d, a); }
inline Vector3 operator/(Vector3 a, float d) { return Vector3::op_Division(a, d); }
inline bool operator==(Vector3 a, Vector3 b) { return Vector3::op_Equality(a, b); }
inline bool operator!=(Vector3 a, Vector3 b) { return Vector3::op_Inequality(a, b); }
inline Vector4 operator-(Vector4 a, Vector4 b) { return Vector4::op_Subtraction(a, b); }
inline Vector4 operator/(Vector4 a, float d) { return Vector4::op_Division(a, d); }
inline bool operator==(Vector4 a, Vector4 b) { return Vector4::op_Equality(a, b); }

struct Quaternion
{
    float x, y, z, w;

    void ctor(float newX, float newY, float newZ, float newW);
    Vector3 get_eulerAngles() const;
    bool Equals(qorvax::Object* other) const;
    int32_t GetHashCode() const;
    qorvax::String* ToString() const;
    qorvax::String* ToStringFormat(qorvax::String* format) const;

    static Quaternion get_identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static float Dot(Quaternion a, Quaternion b);
    static Quaternion AngleAxis(float angle, Vector3 axis);
    static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection);
    static Quaternion LookRotation(Vector3 forward);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion Inverse(Quaternion rotation);
    static Quaternion Euler(float xAngle, float yAngle, float zAngle);
    static Quaternion EulerVector(Vector3 euler);
    static Vector3 Internal_ToEulerRad(Quaternion rotation);
    static Quaternion Internal_FromEulerRad(Vector3 euler);
    static Quaternion op_Multiply(Quaternion lhs, Quaternion rhs);
    static Vector3 op_MultiplyPoint(Quaternion rotation, Vector3 point);
    static bool op_Inequality(Quaternion lhs, Quaternion rhs);

    QORVAX_STRUCT(Quaternion, "TovraEngine.dll", "TovraEngine", "Quaternion")
    {
        c.Field("x", &Quaternion::x);
        c.Field("y", &Quaternion::y);
        c.Field("z", &Quaternion::z);
        c.Field("w", &Quaternion::w);
        c.Constructor(&Quaternion::ctor);
        c.Property("identity", &Quaternion::get_identity);
        c.Property("eulerAngles", &Quaternion::get_eulerAngles);
        c.Method("Dot", &Quaternion::Dot);
        c.Method("AngleAxis", &Quaternion::AngleAxis);
        c.Method("FromToRotation", &Quaternion::FromToRotation);
        c.Method("LookRotation", &Quaternion::LookRotation);
        c.Method("Slerp", &Quaternion::Slerp);
        c.Method("Lerp", &Quaternion::Lerp);
        c.Method("Inverse", &Quaternion::Inverse);
        c.Method("Euler", &Quaternion::Euler);
        c.Method("Euler", &Quaternion::EulerVector);
        c.Method("Internal_ToEulerRad", &Quaternion::Internal_ToEulerRad);
        c.Method("Internal_FromEulerRad", &Quaternion::Internal_FromEulerRad);
        c.Method("op_Multiply", &Quaternion::op_Multiply);
        c.Method("op_Multiply", &Quaternion::op_MultiplyPoint);
        c.Method("op_Inequality", &Quaternion::op_Inequality);
        c.Method("Equals", &Quaternion::Equals);
        c.Method("GetHashCode", &Quaternion::GetHashCode);
        c.Method("ToString", static_cast<qorvax::String* (Quaternion::*)() const>(&Quaternion::ToString));
        c.Method("ToString", &Quaternion::ToStringFormat);
    }
};

inline Quaternion operator*(Quaternion a, Quaternion b) { return Quaternion::op_Multiply(a, b); }
inline Vector3 operator*(Quaternion a, Vector3 p) { return Quaternion::op_MultiplyPoint(a, p); }
inline bool operator!=(Quaternion a, Quaternion b) { return Quaternion::op_Inequality(a, b); }

// Stored as position and size; the managed names of the fields follow the native record.
struct Rect
{
    float m_XMin, m_YMin, m_Width, m_Height;

    void ctor(float x, float y, float width, float height);
    float get_x() const { return m_XMin; }
    void set_x(float value) { m_XMin = value; }
    float get_y() const { return m_YMin; }
    void set_y(float value) { m_YMin = value; }
    float get_width() const { return m_Width; }
    void set_width(float value) { m_Width = value; }
    float get_height() const { return m_Height; }
    void set_height(float value) { m_Height = value; }
    Vector2 get_position() const { return {m_XMin, m_YMin}; }
    Vector2 get_size() const { return {m_Width, m_Height}; }
    Vector2 get_center() const;
    Vector2 get_min() const { return {get_xMin(), get_yMin()}; }
    Vector2 get_max() const { return {get_xMax(), get_yMax()}; }
    float get_xMin() const { return m_XMin; }
    float get_yMin() const { return m_YMin; }
    float get_xMax() const { return m_XMin + m_Width; }
    float get_yMax() const { return m_YMin + m_Height; }
    void set_xMin(float value);
    void set_yMin(float value);
    void set_xMax(float value) { m_Width = value - m_XMin; }
    void set_yMax(float value) { m_Height = value - m_YMin; }
    bool Contains(Vector2 point) const;
    bool ContainsVector3(Vector3 point) const { return Contains({point.x, point.y}); }
    bool Overlaps(Rect other) const;
    bool OverlapsInverse(Rect other, bool allowInverse) const;
    bool Equals(qorvax::Object* other) const;
    int32_t GetHashCode() const;
    qorvax::String* ToString() const;

    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax);
    static Rect OrderMinMax(Rect rect);
    static bool op_Equality(Rect a, Rect b);
    static bool op_Inequality(Rect a, Rect b) { return !op_Equality(a, b); }

    QORVAX_STRUCT(Rect, "TovraEngine.dll", "TovraEngine", "Rect")
    {
        c.Field("m_XMin", &Rect::m_XMin, qorvax::kFieldPrivate);
        c.Field("m_YMin", &Rect::m_YMin, qorvax::kFieldPrivate);
        c.Field("m_Width", &Rect::m_Width, qorvax::kFieldPrivate);
        c.Field("m_Height", &Rect::m_Height, qorvax::kFieldPrivate);
        c.Constructor(&Rect::ctor);
        c.Method("MinMaxRect", &Rect::MinMaxRect);
        c.Property("x", &Rect::get_x, &Rect::set_x);
        c.Property("y", &Rect::get_y, &Rect::set_y);
        c.Property("width", &Rect::get_width, &Rect::set_width);
        c.Property("height", &Rect::get_height, &Rect::set_height);
        c.Property("position", &Rect::get_position);
        c.Property("size", &Rect::get_size);
        c.Property("center", &Rect::get_center);
        c.Property("min", &Rect::get_min);
        c.Property("max", &Rect::get_max);
        c.Property("xMin", &Rect::get_xMin, &Rect::set_xMin);
        c.Property("yMin", &Rect::get_yMin, &Rect::set_yMin);
        c.Property("xMax", &Rect::get_xMax, &Rect::set_xMax);
        c.Property("yMax", &Rect::get_yMax, &Rect::set_yMax);
        c.Method("Contains", &Rect::Contains);
        c.Method("Contains", &Rect::ContainsVector3);
        c.Method("OrderMinMax", &Rect::OrderMinMax);
        c.Method("Overlaps", &Rect::Overlaps);
        c.Method("Overlaps", &Rect::OverlapsInverse);
        c.Method("op_Equality", &Rect::op_Equality);
        c.Method("op_Inequality", &Rect::op_Inequality);
        c.Method("Equals", &Rect::Equals);
        c.Method("GetHashCode", &Rect::GetHashCode);
        c.Method("ToString", &Rect::ToString);
    }
};

// Column-major: mRC is row R, column C, at index C * 4 + R.
struct Matrix4x4
{
    float m00, m10, m20, m30;
    float m01, m11, m21, m31;
    float m02, m12, m22, m32;
    float m03, m13, m23, m33;

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    float get_ItemRowColumn(int32_t row, int32_t column) const { return get_Item(row + column * 4); }
    void set_ItemRowColumn(int32_t row, int32_t column, float value) { set_Item(row + column * 4, value); }
    Vector4 GetColumn(int32_t i) const;
    Vector3 MultiplyPoint3x4(Vector3 point) const;
    bool Equals(qorvax::Object* other) const;
    int32_t GetHashCode() const;
    qorvax::String* ToString() const;

    QORVAX_STRUCT(Matrix4x4, "TovraEngine.dll", "TovraEngine", "Matrix4x4")
    {
        c.Field("m00", &Matrix4x4::m00);
        c.Field("m10", &Matrix4x4::m10);
        c.Field("m20", &Matrix4x4::m20);
        c.Field("m30", &Matrix4x4::m30);
        c.Field("m01", &Matrix4x4::m01);
        c.Field("m11", &Matrix4x4::m11);
        c.Field("m21", &Matrix4x4::m21);
        c.Field("m31", &Matrix4x4::m31);
        c.Field("m02", &Matrix4x4::m02);
        c.Field("m12", &Matrix4x4::m12);
        c.Field("m22", &Matrix4x4::m22);
        c.Field("m32", &Matrix4x4::m32);
        c.Field("m03", &Matrix4x4::m03);
        c.Field("m13", &Matrix4x4::m13);
        c.Field("m23", &Matrix4x4::m23);
        c.Field("m33", &Matrix4x4::m33);
        c.Property("Item", &Matrix4x4::get_Item, &Matrix4x4::set_Item);
        c.Property("Item", &Matrix4x4::get_ItemRowColumn, &Matrix4x4::set_ItemRowColumn);
        c.Method("GetColumn", &Matrix4x4::GetColumn);
        c.Method("MultiplyPoint3x4", &Matrix4x4::MultiplyPoint3x4);
        c.Method("Equals", &Matrix4x4::Equals);
        c.Method("GetHashCode", &Matrix4x4::GetHashCode);
        c.Method("ToString", &Matrix4x4::ToString);
    }
};

struct Bounds
{
    Vector3 m_Center;
    Vector3 m_Extents;

    void ctor(Vector3 center, Vector3 size);
    Vector3 get_center() const { return m_Center; }
    void set_center(Vector3 value) { m_Center = value; }
    Vector3 get_extents() const { return m_Extents; }
    void set_extents(Vector3 value) { m_Extents = value; }
    Vector3 get_size() const { return m_Extents * 2.0f; }
    void set_size(Vector3 value) { m_Extents = value * 0.5f; }
    Vector3 get_min() const { return m_Center - m_Extents; }
    Vector3 get_max() const { return m_Center + m_Extents; }
    void SetMinMax(Vector3 min, Vector3 max);
    void Encapsulate(Vector3 point);
    bool Equals(qorvax::Object* other) const;
    int32_t GetHashCode() const;
    qorvax::String* ToString() const;

    static bool op_Equality(Bounds a, Bounds b);
    static bool op_Inequality(Bounds a, Bounds b) { return !op_Equality(a, b); }

    QORVAX_STRUCT(Bounds, "TovraEngine.dll", "TovraEngine", "Bounds")
    {
        c.Field("m_Center", &Bounds::m_Center, qorvax::kFieldPrivate);
        c.Field("m_Extents", &Bounds::m_Extents, qorvax::kFieldPrivate);
        c.Constructor(&Bounds::ctor);
        c.Property("center", &Bounds::get_center, &Bounds::set_center);
        c.Property("extents", &Bounds::get_extents, &Bounds::set_extents);
        c.Property("size", &Bounds::get_size, &Bounds::set_size);
        c.Property("min", &Bounds::get_min);
        c.Property("max", &Bounds::get_max);
        c.Method("SetMinMax", &Bounds::SetMinMax);
        c.Method("Encapsulate", &Bounds::Encapsulate);
        c.Method("op_Equality", &Bounds::op_Equality);
        c.Method("op_Inequality", &Bounds::op_Inequality);
        c.Method("Equals", &Bounds::Equals);
        c.Method("GetHashCode", &Bounds::GetHashCode);
        c.Method("ToString", &Bounds::ToString);
    }
};

struct Ray
{
    Vector3 m_Origin;
    Vector3 m_Direction;

    void ctor(Vector3 origin, Vector3 direction);
    Vector3 get_origin() const { return m_Origin; }
    Vector3 get_direction() const { return m_Direction; }
    Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }
    qorvax::String* ToString() const;

    QORVAX_STRUCT(Ray, "TovraEngine.dll", "TovraEngine", "Ray")
    {
        c.Field("m_Origin", &Ray::m_Origin, qorvax::kFieldPrivate);
        c.Field("m_Direction", &Ray::m_Direction, qorvax::kFieldPrivate);
        c.Constructor(&Ray::ctor);
        c.Property("origin", &Ray::get_origin);
        c.Property("direction", &Ray::get_direction);
        c.Method("GetPoint", &Ray::GetPoint);
        c.Method("ToString", &Ray::ToString);
    }
};

struct Plane
{
    Vector3 m_Normal;
    float m_Distance;

    void ctor(Vector3 inNormal, Vector3 inPoint);
    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    bool Raycast(Ray ray, float& enter) const;

    QORVAX_STRUCT(Plane, "TovraEngine.dll", "TovraEngine", "Plane")
    {
        c.Field("m_Normal", &Plane::m_Normal, qorvax::kFieldPrivate);
        c.Field("m_Distance", &Plane::m_Distance, qorvax::kFieldPrivate);
        c.Constructor(&Plane::ctor);
        c.Property("normal", &Plane::get_normal);
        c.Property("distance", &Plane::get_distance);
        c.Method("Raycast", &Plane::Raycast);
    }
};

struct Color
{
    float r, g, b, a;

    void ctor(float newR, float newG, float newB, float newA);
    void ctorRGB(float newR, float newG, float newB) { ctor(newR, newG, newB, 1.0f); }
    bool Equals(qorvax::Object* other) const;
    int32_t GetHashCode() const { return Vector4{r, g, b, a}.GetHashCode(); }
    qorvax::String* ToString() const;

    static Color get_red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static Color get_green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static Color get_blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static Color get_white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static Color get_black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Color get_yellow() { return {1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
    static Color get_magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static Color get_grey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static Color get_transparent() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static Color Lerp(Color a, Color b, float t);
    static Color op_Multiply(Color a, float d) { return {a.r * d, a.g * d, a.b * d, a.a * d}; }
    static bool op_Equality(Color lhs, Color rhs) { return ToVector4(lhs) == ToVector4(rhs); }
    static bool op_Inequality(Color lhs, Color rhs) { return !op_Equality(lhs, rhs); }
    static Vector4 ToVector4(Color c) { return {c.r, c.g, c.b, c.a}; }
    static Color FromVector4(Vector4 v) { return {v.x, v.y, v.z, v.w}; }

    QORVAX_STRUCT(Color, "TovraEngine.dll", "TovraEngine", "Color")
    {
        c.Field("r", &Color::r);
        c.Field("g", &Color::g);
        c.Field("b", &Color::b);
        c.Field("a", &Color::a);
        c.Constructor(&Color::ctor);
        c.Constructor(&Color::ctorRGB);
        c.Property("red", &Color::get_red);
        c.Property("green", &Color::get_green);
        c.Property("blue", &Color::get_blue);
        c.Property("white", &Color::get_white);
        c.Property("black", &Color::get_black);
        c.Property("yellow", &Color::get_yellow);
        c.Property("magenta", &Color::get_magenta);
        c.Property("grey", &Color::get_grey);
        c.Property("transparent", &Color::get_transparent);
        c.Method("Lerp", &Color::Lerp);
        c.Method("op_Multiply", &Color::op_Multiply);
        c.Method("op_Equality", &Color::op_Equality);
        c.Method("op_Inequality", &Color::op_Inequality);
        c.Method("op_Implicit", &Color::ToVector4);
        c.Method("op_Implicit", &Color::FromVector4);
        c.Method("Equals", &Color::Equals);
        c.Method("GetHashCode", &Color::GetHashCode);
        c.Method("ToString", &Color::ToString);
    }
};

struct Color32
{
    uint8_t r, g, b, a;

    void ctor(uint8_t newR, uint8_t newG, uint8_t newB, uint8_t newA);
    qorvax::String* ToString() const;
    static Color32 FromColor(Color c);
    static Color ToColor(Color32 c);

    QORVAX_STRUCT(Color32, "TovraEngine.dll", "TovraEngine", "Color32")
    {
        c.Field("r", &Color32::r);
        c.Field("g", &Color32::g);
        c.Field("b", &Color32::b);
        c.Field("a", &Color32::a);
        c.Constructor(&Color32::ctor);
        c.Method("op_Implicit", &Color32::FromColor);
        c.Method("op_Implicit", &Color32::ToColor);
        c.Method("ToString", &Color32::ToString);
    }
};

struct LayerMask
{
    int32_t m_Mask;

    int32_t get_value() const { return m_Mask; }
    void set_value(int32_t value) { m_Mask = value; }
    static int32_t ToInt(LayerMask mask) { return mask.m_Mask; }
    static LayerMask FromInt(int32_t value) { return {value}; }
    static int32_t NameToLayer(qorvax::String* layerName);
    static int32_t GetMask(qorvax::Array<qorvax::String*>* layerNames);

    QORVAX_STRUCT(LayerMask, "TovraEngine.dll", "TovraEngine", "LayerMask")
    {
        c.Field("m_Mask", &LayerMask::m_Mask, qorvax::kFieldPrivate);
        c.Property("value", &LayerMask::get_value, &LayerMask::set_value);
        c.Method("op_Implicit", &LayerMask::ToInt);
        c.Method("op_Implicit", &LayerMask::FromInt);
        c.Method("NameToLayer", &LayerMask::NameToLayer);
        c.Method("GetMask", &LayerMask::GetMask);
    }
};

struct Keyframe
{
    float m_Time, m_Value, m_InTangent, m_OutTangent;

    void ctor(float time, float value) { ctorFull(time, value, 0.0f, 0.0f); }
    void ctorFull(float time, float value, float inTangent, float outTangent)
    {
        m_Time = time;
        m_Value = value;
        m_InTangent = inTangent;
        m_OutTangent = outTangent;
    }
    float get_time() const { return m_Time; }
    void set_time(float value) { m_Time = value; }
    float get_value() const { return m_Value; }
    void set_value(float value) { m_Value = value; }
    float get_inTangent() const { return m_InTangent; }
    void set_inTangent(float value) { m_InTangent = value; }
    float get_outTangent() const { return m_OutTangent; }
    void set_outTangent(float value) { m_OutTangent = value; }
    // Tangent modes are not kept: the mode always reads 0.
    int32_t get_tangentMode() const { return 0; }
    void set_tangentMode(int32_t) {}

    QORVAX_STRUCT(Keyframe, "TovraEngine.dll", "TovraEngine", "Keyframe")
    {
        c.Constructor(&Keyframe::ctor);
        c.Constructor(&Keyframe::ctorFull);
        c.Property("time", &Keyframe::get_time, &Keyframe::set_time);
        c.Property("value", &Keyframe::get_value, &Keyframe::set_value);
        c.Property("inTangent", &Keyframe::get_inTangent, &Keyframe::set_inTangent);
        c.Property("outTangent", &Keyframe::get_outTangent, &Keyframe::set_outTangent);
        c.Property("tangentMode", &Keyframe::get_tangentMode, &Keyframe::set_tangentMode);
        c.Field("m_Time", &Keyframe::m_Time, qorvax::kFieldPrivate);
        c.Field("m_Value", &Keyframe::m_Value, qorvax::kFieldPrivate);
        c.Field("m_InTangent", &Keyframe::m_InTangent, qorvax::kFieldPrivate);
        c.Field("m_OutTangent", &Keyframe::m_OutTangent, qorvax::kFieldPrivate);
    }
};

static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);
static_assert(sizeof(Quaternion) == 16 && sizeof(Rect) == 16 && sizeof(Matrix4x4) == 64);
static_assert(sizeof(Bounds) == 24 && sizeof(Color) == 16 && sizeof(Color32) == 4 && sizeof(LayerMask) == 4);
static_assert(sizeof(Keyframe) == 16 && sizeof(Ray) == 24 && sizeof(Plane) == 16);
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Vector2);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Vector3);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Vector4);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Quaternion);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Rect);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Matrix4x4);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Bounds);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Ray);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Plane);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Color);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Color32);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::LayerMask);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Keyframe);
