#pragma once
// A sample script: in Start it lays out two lines with the bundle's "Sample Font" through a
// TextGenerator, overflowing both ways so that nothing wraps or is dropped, and prints the counts
// the generator reports: a quad per character plus the end quad, a record per character plus the
// end, a line per line.
#include <cstdio>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/FindAsset.h"
#include "Managed/SampleScripts/TextSetter.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/TextGenerator.h"

namespace SampleScripts
{
class TextGeneratorProbe : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr const char* kFontName = "Sample Font";

    void Start()
    {
        auto* font = FindAsset<TovraEngine::Font>(kFontName);
        if (font == nullptr)
        {
            std::printf("TextGeneratorProbe: no font named %s\n", kFontName);
            std::fflush(stdout);
            return;
        }
        TovraEngine::TextLayoutSettings settings{};
        settings.font = font;
        settings.color = TovraEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
        settings.lineSpacing = 1.0f;
        settings.scaleFactor = 1.0f;
        settings.anchor = TovraEngine::TextAnchor::MiddleCenter;
        settings.horizontalOverflowMode = 1;
        settings.verticalOverflowMode = 1;
        settings.computeExtents = true;
        settings.extents = TovraEngine::Vector2{200.0f, 100.0f};
        settings.pivot = TovraEngine::Vector2{0.5f, 0.5f};
        auto* generator = qorvax::New<TovraEngine::TextGenerator>();
        const std::string text = std::string(TextSetter::kText) + "\n" + TextSetter::kText;
        const bool valid = generator->Populate(qorvax::StringNew(text), settings);
        std::printf("TextGeneratorProbe: %s %d vertices, %d characters, %d lines, %d visible\n",
                    valid ? "valid" : "invalid", generator->get_verts()->get_Count(),
                    generator->get_characters()->get_Count(), generator->get_lines()->get_Count(),
                    generator->get_visibleCharacterCount());
        std::fflush(stdout);
        generator->Dispose();
    }

    QORVAX_CLASS(TextGeneratorProbe, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "TextGeneratorProbe")
    {
        c.Method("Start", &TextGeneratorProbe::Start);
    }
};
} // namespace SampleScripts
