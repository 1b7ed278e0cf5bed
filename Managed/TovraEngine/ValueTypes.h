#pragma once
// The engine's value types as scripts hold them. Each has exactly the memory layout of its native
// counterpart (Runtime/Math), so arrays of them and fields holding them are copied byte for byte.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
struct Vector2
{
    float x, y;
    QORVAX_STRUCT(Vector2, "TovraEngine.dll", "TovraEngine", "Vector2")
    {
        c.Field("x", &Vector2::x);
        c.Field("y", &Vector2::y);
    }
};

struct Vector3
{
    float x, y, z;
    QORVAX_STRUCT(Vector3, "TovraEngine.dll", "TovraEngine", "Vector3")
    {
        c.Field("x", &Vector3::x);
        c.Field("y", &Vector3::y);
        c.Field("z", &Vector3::z);
    }
};

struct Vector4
{
    float x, y, z, w;
    QORVAX_STRUCT(Vector4, "TovraEngine.dll", "TovraEngine", "Vector4")
    {
        c.Field("x", &Vector4::x);
        c.Field("y", &Vector4::y);
        c.Field("z", &Vector4::z);
        c.Field("w", &Vector4::w);
    }
};

struct Quaternion
{
    float x, y, z, w;
    QORVAX_STRUCT(Quaternion, "TovraEngine.dll", "TovraEngine", "Quaternion")
    {
        c.Field("x", &Quaternion::x);
        c.Field("y", &Quaternion::y);
        c.Field("z", &Quaternion::z);
        c.Field("w", &Quaternion::w);
    }
};

// Stored as position and size; the managed names of the fields follow the native record.
struct Rect
{
    float m_XMin, m_YMin, m_Width, m_Height;
    QORVAX_STRUCT(Rect, "TovraEngine.dll", "TovraEngine", "Rect")
    {
        c.Field("m_XMin", &Rect::m_XMin, qorvax::kFieldPrivate);
        c.Field("m_YMin", &Rect::m_YMin, qorvax::kFieldPrivate);
        c.Field("m_Width", &Rect::m_Width, qorvax::kFieldPrivate);
        c.Field("m_Height", &Rect::m_Height, qorvax::kFieldPrivate);
    }
};

// Column-major: mRC is row R, column C, at index C * 4 + R.
struct Matrix4x4
{
    float m00, m10, m20, m30;
    float m01, m11, m21, m31;
    float m02, m12, m22, m32;
    float m03, m13, m23, m33;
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
    }
};

struct Bounds
{
    Vector3 m_Center;
    Vector3 m_Extents;
    QORVAX_STRUCT(Bounds, "TovraEngine.dll", "TovraEngine", "Bounds")
    {
        c.Field("m_Center", &Bounds::m_Center, qorvax::kFieldPrivate);
        c.Field("m_Extents", &Bounds::m_Extents, qorvax::kFieldPrivate);
    }
};

struct Color
{
    float r, g, b, a;
    QORVAX_STRUCT(Color, "TovraEngine.dll", "TovraEngine", "Color")
    {
        c.Field("r", &Color::r);
        c.Field("g", &Color::g);
        c.Field("b", &Color::b);
        c.Field("a", &Color::a);
    }
};

struct Color32
{
    uint8_t r, g, b, a;
    QORVAX_STRUCT(Color32, "TovraEngine.dll", "TovraEngine", "Color32")
    {
        c.Field("r", &Color32::r);
        c.Field("g", &Color32::g);
        c.Field("b", &Color32::b);
        c.Field("a", &Color32::a);
    }
};

struct LayerMask
{
    int32_t m_Mask;
    QORVAX_STRUCT(LayerMask, "TovraEngine.dll", "TovraEngine", "LayerMask")
    {
        c.Field("m_Mask", &LayerMask::m_Mask, qorvax::kFieldPrivate);
    }
};

struct Keyframe
{
    float m_Time, m_Value, m_InTangent, m_OutTangent;
    QORVAX_STRUCT(Keyframe, "TovraEngine.dll", "TovraEngine", "Keyframe")
    {
        c.Field("m_Time", &Keyframe::m_Time, qorvax::kFieldPrivate);
        c.Field("m_Value", &Keyframe::m_Value, qorvax::kFieldPrivate);
        c.Field("m_InTangent", &Keyframe::m_InTangent, qorvax::kFieldPrivate);
        c.Field("m_OutTangent", &Keyframe::m_OutTangent, qorvax::kFieldPrivate);
    }
};

static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);
static_assert(sizeof(Quaternion) == 16 && sizeof(Rect) == 16 && sizeof(Matrix4x4) == 64);
static_assert(sizeof(Bounds) == 24 && sizeof(Color) == 16 && sizeof(Color32) == 4 && sizeof(LayerMask) == 4);
static_assert(sizeof(Keyframe) == 16);
} // namespace TovraEngine
