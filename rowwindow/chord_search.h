#pragma once
// The chord search (コード検索) of the note palette: a root and a chord type from the table
// library; its button fills the current-note buffer with the chord's fingerings in turn, from
// the low to the high forms, staying on the highest, and loads the palette from the buffer.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/quorim_binding.h"
#include "rowwindow/palette_aids.h"
#include "windowmodels/vx_set_flet.h"

class QComboBox;
class QPushButton;

class ChordSearchWindow : public PaletteAidWindow {
public:
    static constexpr int kForms = 5;  // fingerings 0..4 per chord type

    explicit ChordSearchWindow(VxSetFlet& palette);

    // Caption "Set", then "Next"; Tag: the fingering of the next press, "0".."4".
    CommandButtonControl cmdChordSet;
    // The chord types as the library lists them, the "EOF" row not among them.
    std::vector<quorim::ChordTableRecord> ChordTypeTable;
    int16_t ChordTypeMax = -1;

    // Fills the root list, reads the chord types and fills the type list.
    void SetUp();
    void CreateTable();
    void SetChordType();
    // A root or a type picked from its list: the search starts again at the first fingering.
    void cmbChord_Click();
    void cmbChordType_Click();
    // Loads the fingering of the counter for the chord the boxes hold (root then type, as
    // shown) and counts on up to the last fingering.
    void cmdChordSet_Click();

    QComboBox* cmbChord() const { return cmbChord_; }
    QComboBox* cmbChordType() const { return cmbChordType_; }
    QPushButton* setButton() const { return setButton_; }

private:
    QComboBox* cmbChord_ = nullptr;
    QComboBox* cmbChordType_ = nullptr;
    QPushButton* setButton_ = nullptr;
};

ChordSearchWindow* ChordSearchInstance();
// Opens the search at two thirds of the palette's width and half its height; an open one is
// only moved there and raised, keeping its boxes and counter.
void ShowChordSearch(VxSetFlet& palette);
void CloseChordSearch();
