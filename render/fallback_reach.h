#pragma once
// How far the glyphs of the installed fonts reach, for the characters a text's own font lacks:
// those are drawn in any installed font that has them (the fallback fonts), or, when none has
// them, as the text's font's own missing-glyph box. Read from the font configuration the
// application's fonts come from, its own added fonts included.

#include <memory>
#include <optional>

// Fractions of the pixel size, from the pen on the baseline.
struct GlyphReach {
    double above = 0;  // above the baseline
    double below = 0;  // below the baseline
    double left = 0;   // left of the pen
};

// The fonts as they are installed when it is made; make another when they change.
class FallbackReach {
public:
    FallbackReach();
    ~FallbackReach();
    FallbackReach(const FallbackReach&) = delete;
    FallbackReach& operator=(const FallbackReach&) = delete;

    // The box round every glyph of every installed font that has the character (each font's
    // own box, read once); nothing when no installed font has it.
    std::optional<GlyphReach> of(char32_t character);

private:
    struct Fonts;
    std::unique_ptr<Fonts> fonts_;
};
