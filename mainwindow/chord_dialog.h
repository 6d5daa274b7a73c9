#pragma once
// The measure chords dialog: the two chord names of every measure of the current row and the
// drawing position of the row's chord names; "コード反映" turns the names into chord notes.

#include <QDialog>
#include <QString>
#include <cstdint>

#include "platform/bounded_array.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class VxSyousets : public QDialog {
public:
    explicit VxSyousets(QWidget* parent = nullptr);

    QGroupBox* frame(int m) const { return frmSyosetsu_[m]; }
    QLineEdit* chordBox(int j) const { return txtChord_[j]; }
    QRadioButton* position(int i) const { return optPos_[i]; }
    // The chosen drawing position, as the frame's tag holds it ("0", "1" or "2").

    // Writes the boxes and the drawing position into the measure records of the current row.
    void SetData();
    void OK_Click();
    void Update_Click();
    void cmdAutoChord_Click();
    void optPos_Click(int index);

private:
    void Form_Load();
    // The row window lays out its bar lines and rebuilds its chord labels from the records.
    void reloadRow();

    BArray<QGroupBox*, 0, 7> frmSyosetsu_{};
    BArray<QLineEdit*, 0, 15> txtChord_{};
    BArray<QRadioButton*, 0, 2> optPos_{};
    QGroupBox* frmChordPos_ = nullptr;
    QString frmChordPosTag_ = QStringLiteral("2");
    QPushButton* OK_ = nullptr;
    QPushButton* cmdAutoChord_ = nullptr;
    QPushButton* Update_ = nullptr;
    int16_t count_ = 0;
};

// The Edit menu's measure chords command: the dialog, modal, for the current row.
void ShowMeasureChordsDialog();
