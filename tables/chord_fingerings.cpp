// Chord fingerings for four strings: five stored forms per chord type, moved to the requested
// root and ordered by the fret of string 1.

#include <array>
#include <cstring>

#include "tables/quorim_api.h"
#include "tables/text_signs.h"

namespace {

struct Form {
    int32_t base;  // pitch class of the root the form is written for; kEmptyBase for none
    std::array<int32_t, 4> frets;
};

struct FingeringRow {
    char name[11];  // code page 932, padded with blanks to 10 bytes
    Form forms[5];
};

constexpr int32_t kEmptyBase = 99;
// An empty form keeps 99 on string 1, so that moved it lands on the root and sorts there.
constexpr Form kEmptyForm = {kEmptyBase, {99, 0, 0, 0}};

constexpr FingeringRow kFingerings[] = {
    {"Major     ",
     {{0, {3, 0, 0, 0}},
      {2, {0, 2, 2, 2}},
      {5, {0, 1, 0, 2}},
      {7, {2, 3, 2, 0}},
      {9, {0, 0, 1, 2}}}},
    {"m         ",
     {{9, {0, 0, 0, 2}}, {2, {0, 1, 2, 2}}, {7, {1, 3, 2, 0}}, kEmptyForm, kEmptyForm}},
    {"7         ",
     {{0, {1, 0, 0, 0}}, {9, {0, 0, 1, 0}}, {7, {2, 1, 2, 0}}, {4, {2, 0, 2, 1}}, kEmptyForm}},
    {"m7        ",
     {{9, {0, 0, 0, 0}},
      {7, {1, 1, 2, 0}},
      {6, {0, 2, 1, 2}},
      {4, {2, 0, 2, 0}},
      {1, {2, 0, 1, 1}}}},
    {"dim       ",
     {{10, {1, 0, 1, 0}}, {7, {1, 0, 1, 0}}, {4, {1, 0, 1, 0}}, {1, {1, 0, 1, 0}}, kEmptyForm}},
    {"11        ",
     {{0, {1, 1, 2, 0}}, {9, {2, 0, 2, 0}}, {6, {2, 0, 1, 1}}, {2, {0, 0, 0, 0}}, kEmptyForm}},
    {"13        ",
     {{0, {1, 0, 2, 2}}, {9, {2, 2, 1, 0}}, {6, {1, 0, 3, 1}}, {3, {3, 1, 1, 0}}, kEmptyForm}},
    {"13(" QUORIM_FLAT "9)   ",
     {{0, {1, 0, 1, 2}}, {9, {1, 2, 1, 0}}, {6, {1, 0, 3, 0}}, {3, {3, 0, 1, 0}}, kEmptyForm}},
    {"6(9)      ",
     {{0, {0, 0, 2, 0}}, {10, {3, 1, 2, 0}}, {7, {2, 0, 2, 2}}, {3, {1, 1, 0, 0}}, kEmptyForm}},
    {"7sus4     ",
     {{0, {1, 1, 0, 0}}, {9, {0, 0, 2, 0}}, {7, {3, 1, 2, 0}}, {4, {2, 0, 2, 2}}, kEmptyForm}},
    {"7sus6     ",
     {{0, {1, 0, 0, 2}}, {9, {0, 2, 1, 0}}, {7, {2, 1, 4, 0}}, {0, {0, 0, 0, 3}}, kEmptyForm}},
    {"7(13)     ",
     {{0, {1, 0, 0, 2}}, {9, {0, 2, 1, 0}}, {7, {2, 1, 4, 0}}, {0, {0, 0, 0, 3}}, kEmptyForm}},
    {"7(#5)     ",
     {{0, {1, 0, 0, 1}}, {9, {0, 1, 1, 0}}, {7, {2, 1, 3, 0}}, {4, {3, 0, 2, 1}}, kEmptyForm}},
    {"7(#9)     ",
     {{0, {1, 0, 3, 0}}, {9, {3, 0, 1, 0}}, {6, {1, 0, 1, 2}}, {3, {1, 2, 1, 0}}, kEmptyForm}},
    {"7(-5)     ",
     {{10, {1, 0, 2, 1}}, {7, {2, 1, 1, 0}}, {4, {1, 0, 2, 1}}, {1, {2, 1, 1, 0}}, kEmptyForm}},
    {"7(" QUORIM_FLAT "9)    ",
     {{0, {1, 0, 1, 0}}, {9, {1, 0, 1, 0}}, {6, {1, 0, 1, 0}}, {3, {1, 0, 1, 0}}, kEmptyForm}},
    {"9         ",
     {{0, {1, 0, 2, 0}}, {9, {2, 0, 1, 0}}, {6, {1, 0, 1, 1}}, {3, {1, 1, 1, 0}}, kEmptyForm}},
    {QUORIM_TRIANGLE "11      ",
     {{0, {1, 1, 2, 0}}, {9, {2, 0, 2, 0}}, {6, {2, 0, 1, 1}}, {2, {0, 0, 0, 0}}, kEmptyForm}},
    {QUORIM_TRIANGLE "6       ",
     {{0, {0, 0, 0, 0}}, {10, {1, 1, 2, 0}}, {7, {2, 0, 2, 0}}, {4, {2, 0, 1, 1}}, kEmptyForm}},
    {QUORIM_TRIANGLE "7       ",
     {{0, {2, 0, 0, 0}}, {9, {0, 0, 1, 1}}, {7, {2, 2, 2, 0}}, {4, {2, 0, 3, 1}}, kEmptyForm}},
    {QUORIM_TRIANGLE "9       ",
     {{0, {2, 0, 2, 0}}, {9, {2, 0, 1, 1}}, {5, {0, 0, 0, 0}}, {3, {1, 1, 2, 0}}, kEmptyForm}},
    {"(#5)      ",
     {{9, {0, 1, 1, 2}}, {5, {0, 1, 1, 2}}, {1, {0, 1, 1, 2}}, kEmptyForm, kEmptyForm}},
    {"m6(9)     ",
     {{10, {3, 1, 1, 0}}, {7, {1, 0, 2, 2}}, {4, {2, 2, 1, 0}}, {1, {1, 0, 3, 1}}, kEmptyForm}},
    {"m6        ",
     {{10, {1, 1, 1, 0}}, {7, {1, 0, 2, 0}}, {4, {2, 0, 1, 0}}, {1, {1, 0, 1, 1}}, kEmptyForm}},
    {"m7(-5)    ",
     {{10, {1, 0, 1, 1}}, {7, {1, 1, 1, 0}}, {4, {1, 0, 2, 0}}, {1, {2, 0, 1, 0}}, kEmptyForm}},
    {"m9        ",
     {{9, {2, 0, 0, 0}}, {6, {0, 0, 1, 1}}, {4, {2, 2, 2, 0}}, {1, {2, 0, 3, 1}}, kEmptyForm}},
};

constexpr size_t kComparedBytes = 10;
constexpr int32_t kLowestRoot = 12;  // C

}  // namespace

extern "C" QUORIM_API int32_t GetChord(int32_t root, const char* typeName, int32_t form,
                                       int32_t* frets) {
    // Below C the shift below would go negative and give frets under the nut. Roots above B
    // take the stored forms an octave or more up the neck.
    if (root < kLowestRoot || form < 0 || form > 4) return 0;

    const FingeringRow* row = nullptr;
    for (const FingeringRow& candidate : kFingerings) {
        if (std::strncmp(candidate.name, typeName, kComparedBytes) == 0) {
            row = &candidate;
            break;
        }
    }
    if (row == nullptr) return 0;

    std::array<Form, 5> moved{};
    for (size_t i = 0; i < moved.size(); ++i) {
        const Form& stored = row->forms[i];
        int32_t shift = root - stored.base;
        if (shift > 11) shift -= 12;
        moved[i].base = stored.base;
        for (size_t k = 0; k < 4; ++k) moved[i].frets[k] = stored.frets[k] + shift;
    }

    // This exchange ordering is not stable, and callers number the forms by its result.
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = i + 1; j < 5; ++j) {
            if (moved[j].frets[0] < moved[i].frets[0]) std::swap(moved[i], moved[j]);
        }
    }

    const Form& chosen = moved[static_cast<size_t>(form)];
    if (chosen.base == kEmptyBase) return 0;
    std::memcpy(frets, chosen.frets.data(), sizeof(int32_t) * 4);
    return -1;
}
