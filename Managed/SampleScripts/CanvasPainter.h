#pragma once
// A sample script: in Start it fills the scene's canvas renderers as an image and a text graphic
// would. Each image renderer gets a quad over its rect transform's rectangle (uv 0 to 1 across it)
// with the texture "Canvas Texels" on the default UI material, in its tint; the label renderer gets
// the `label` text laid out by a TextGenerator with the bundle's "Sample Font" from its rectangle's
// upper left corner, drawn with the font's material and texture. It counts frames in Update and
// logs every willRenderCanvases call with its count, so the log shows one per frame, until it is
// destroyed.
#include <cstdint>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/FindAsset.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Canvas.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/RectTransform.h"
#include "Managed/TovraEngine/TextGenerator.h"
#include "Managed/TovraEngine/TextRendering.h"

namespace SampleScripts
{
namespace te = TovraEngine;

class CanvasPainter : public te::QorvaxBehaviour
{
public:
    // The game objects of the canvas renderers it fills, and the assets it draws with.
    static constexpr const char* kImageA = "Image A";
    static constexpr const char* kImageB = "Image B";
    static constexpr const char* kCameraImage = "Camera Image";
    static constexpr const char* kLabel = "Label";
    static constexpr const char* kTextureName = "Canvas Texels";
    static constexpr const char* kFontName = "Sample Font";

    te::Color tintA;
    te::Color tintB;
    te::Color cameraTint;
    qorvax::String* label;
    te::Color labelColor;

    static inline int32_t s_Updates = 0;
    static inline int32_t s_WillRenderCalls = 0;

    void Start()
    {
        auto* texture = FindAsset<te::Texture>(kTextureName);
        auto* font = FindAsset<te::Font>(kFontName);
        if (texture == nullptr || font == nullptr)
        {
            ScriptLog("CanvasPainter", "no texture %s or font %s", kTextureName, kFontName);
            return;
        }
        te::Material* material = te::Canvas::GetDefaultCanvasMaterial();
        int32_t filled = 0;
        for (te::CanvasRenderer* renderer : *te::Object::FindObjectsOfType<te::CanvasRenderer>())
        {
            const std::string name = qorvax::StringToUTF8(renderer->get_gameObject()->get_name());
            const te::Rect rect = renderer->GetComponent<te::RectTransform>()->get_rect();
            if (name == kLabel)
            {
                te::Material* fontMaterial = font->get_material();
                renderer->SetMaterial(fontMaterial, fontMaterial->get_mainTexture());
                renderer->SetMesh(LabelMesh(font, rect));
            }
            else if (name == kImageA || name == kImageB || name == kCameraImage)
            {
                renderer->SetMaterial(material, texture);
                renderer->SetColor(name == kImageA ? tintA : name == kImageB ? tintB : cameraTint);
                renderer->SetMesh(ImageMesh(rect));
            }
            else
                continue;
            ++filled;
        }
        te::Canvas::add_willRenderCanvases(WillRenderHandler());
        const std::string materialName = qorvax::StringToUTF8(material->get_name());
        ScriptLog("CanvasPainter", "filled %d canvas renderers with %s", filled, materialName.c_str());
    }

    void Update() { ++s_Updates; }
    // A delegate equal to the one added removes it.
    void OnDestroy() { te::Canvas::remove_willRenderCanvases(WillRenderHandler()); }

    static void WillRender()
    {
        ++s_WillRenderCalls;
        ScriptLog("CanvasPainter", "willRenderCanvases %d after update %d", s_WillRenderCalls, s_Updates);
    }

    QORVAX_CLASS(CanvasPainter, te::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "CanvasPainter")
    {
        c.Field("tintA", &CanvasPainter::tintA);
        c.Field("tintB", &CanvasPainter::tintB);
        c.Field("cameraTint", &CanvasPainter::cameraTint);
        c.Field("label", &CanvasPainter::label);
        c.Field("labelColor", &CanvasPainter::labelColor);
        c.Method("Start", &CanvasPainter::Start);
        c.Method("Update", &CanvasPainter::Update);
        c.Method("OnDestroy", &CanvasPainter::OnDestroy);
        c.Method("WillRender", &CanvasPainter::WillRender);
    }

private:
    static te::WillRenderCanvases* WillRenderHandler()
    {
        return static_cast<te::WillRenderCanvases*>(qorvax::DelegateCreate(
            qorvax::ClassOf<te::WillRenderCanvases>(), nullptr, qorvax::ClassOf<CanvasPainter>()->GetMethod("WillRender")));
    }

    template <class T> static qorvax::List<T>* NewList()
    {
        auto* list = qorvax::New<qorvax::List<T>>();
        list->ctorWithCapacity(0);
        return list;
    }

    // A triangle list of UI vertices as a mesh: its streams split, one index per vertex.
    static te::Mesh* MeshOf(qorvax::List<te::UIVertex>* triangles)
    {
        auto* positions = NewList<te::Vector3>();
        auto* colours = NewList<te::Color32>();
        auto* uv0 = NewList<te::Vector2>();
        auto* uv1 = NewList<te::Vector2>();
        auto* normals = NewList<te::Vector3>();
        auto* tangents = NewList<te::Vector4>();
        auto* indices = NewList<int32_t>();
        te::CanvasRenderer::SplitUIVertexStreams(triangles, positions, colours, uv0, uv1, normals, tangents, indices);
        auto* mesh = qorvax::New<te::Mesh>();
        mesh->SetVertices(positions);
        mesh->SetColors(colours);
        mesh->SetUVs(0, uv0);
        mesh->SetTriangles(indices, 0);
        return mesh;
    }

    // The quad's corners in order around it as two triangles.
    static void AddQuad(qorvax::List<te::UIVertex>* triangles, const te::UIVertex (&quad)[4])
    {
        for (int corner : {0, 1, 2, 2, 3, 0}) triangles->Add(quad[corner]);
    }

    static te::Mesh* ImageMesh(te::Rect rect)
    {
        te::UIVertex quad[4] = {};
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
        {
            quad[i].position = {rect.get_x() + corners[i][0] * rect.get_width(),
                                rect.get_y() + corners[i][1] * rect.get_height(), 0.0f};
            quad[i].color = {255, 255, 255, 255};
            quad[i].uv0 = {corners[i][0], corners[i][1]};
        }
        auto* triangles = NewList<te::UIVertex>();
        AddQuad(triangles, quad);
        return MeshOf(triangles);
    }

    // The label laid out from the rectangle's upper left corner, one line that neither wraps nor is
    // cut; the generator's quads become triangles.
    te::Mesh* LabelMesh(te::Font* font, te::Rect rect)
    {
        te::TextLayoutSettings settings{};
        settings.font = font;
        settings.color = labelColor;
        settings.lineSpacing = 1.0f;
        settings.scaleFactor = 1.0f;
        settings.anchor = te::TextAnchor::UpperLeft;
        settings.horizontalOverflowMode = 1;
        settings.verticalOverflowMode = 1;
        settings.extents = rect.get_size();
        settings.pivot = te::Vector2{0.0f, 1.0f};
        auto* generator = qorvax::New<te::TextGenerator>();
        generator->Populate(label, settings);
        qorvax::List<te::UIVertex>* verts = generator->get_verts();
        auto* triangles = NewList<te::UIVertex>();
        const te::Vector2 corner{rect.get_x(), rect.get_yMax()};
        for (int32_t first = 0; first + 4 <= verts->get_Count(); first += 4)
        {
            te::UIVertex quad[4];
            for (int i = 0; i < 4; ++i)
            {
                quad[i] = verts->get_Item(first + i);
                quad[i].position.x += corner.x;
                quad[i].position.y += corner.y;
            }
            AddQuad(triangles, quad);
        }
        generator->Dispose();
        return MeshOf(triangles);
    }
};
} // namespace SampleScripts
