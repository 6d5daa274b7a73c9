#include "render/fallback_reach.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <QByteArray>
#include <QHash>
#include <algorithm>
#include <vector>

namespace {

// Far beyond any glyph: the reach of a font whose box cannot be read.
constexpr double kUnknown = 1e6;

struct InstalledFont {
    FcCharSet* characters = nullptr;  // a reference of its own
    QByteArray file;
    int index = 0;
    std::optional<GlyphReach> box;  // read the first time the font has a character asked for
};

// The box of all the font's glyphs from its header, or unknown (a font in memory, a bitmap
// font, a file gone).
GlyphReach boxOf(FT_Library library, const InstalledFont& font) {
    constexpr GlyphReach unknown{kUnknown, kUnknown, kUnknown};
    FT_Face face = nullptr;
    if (library == nullptr || font.file.isEmpty() ||
        FT_New_Face(library, font.file.constData(), font.index, &face) != 0) {
        return unknown;
    }
    GlyphReach reach = unknown;
    if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
        const double em = face->units_per_EM;
        reach.above = std::max(0.0, face->bbox.yMax / em);
        reach.below = std::max(0.0, -face->bbox.yMin / em);
        reach.left = std::max(0.0, -face->bbox.xMin / em);
    }
    FT_Done_Face(face);
    return reach;
}

}  // namespace

struct FallbackReach::Fonts {
    std::vector<InstalledFont> installed;
    FT_Library library = nullptr;
    QHash<char32_t, std::optional<GlyphReach>> characters;

    Fonts() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
        FcPattern* any = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_CHARSET, nullptr);
        // The configuration the application's font database reads, with the fonts it added.
        FcFontSet* set = FcFontList(nullptr, any, objects);
        for (int i = 0; set != nullptr && i < set->nfont; ++i) {
            FcPattern* pattern = set->fonts[i];
            FcCharSet* characters = nullptr;
            if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &characters) != FcResultMatch) continue;
            InstalledFont font;
            font.characters = FcCharSetCopy(characters);
            FcChar8* file = nullptr;
            if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch)
                font.file = QByteArray(reinterpret_cast<const char*>(file));
            FcPatternGetInteger(pattern, FC_INDEX, 0, &font.index);
            installed.push_back(std::move(font));
        }
        if (set != nullptr) FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(any);
    }
    ~Fonts() {
        for (InstalledFont& font : installed) FcCharSetDestroy(font.characters);
        if (library != nullptr) FT_Done_FreeType(library);
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
};

FallbackReach::FallbackReach() : fonts_(std::make_unique<Fonts>()) {}

FallbackReach::~FallbackReach() = default;

std::optional<GlyphReach> FallbackReach::of(char32_t character) {
    auto found = fonts_->characters.constFind(character);
    if (found != fonts_->characters.constEnd()) return *found;
    // Texts come from files: bounded however many distinct characters they hold.
    constexpr qsizetype kMostKept = 1 << 16;
    if (fonts_->characters.size() >= kMostKept) fonts_->characters.clear();
    std::optional<GlyphReach> reach;
    for (InstalledFont& font : fonts_->installed) {
        if (!FcCharSetHasChar(font.characters, character)) continue;
        if (!font.box) font.box = boxOf(fonts_->library, font);
        GlyphReach& r = reach ? *reach : reach.emplace();
        r.above = std::max(r.above, font.box->above);
        r.below = std::max(r.below, font.box->below);
        r.left = std::max(r.left, font.box->left);
    }
    fonts_->characters.insert(character, reach);
    return reach;
}
