#pragma once
// The common settings dialog: the font sizes of chord names and fret numbers for rows made
// afterwards, and whether the palette follows the selected column and the rhythm is redrawn
// after every edit. The same settings stand on the wizard's second page (FontSettingsPage).

#include <QDialog>
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The two font-size fields with their labels: digits only as typed.
class FontSizeFields : public QWidget {
public:
    explicit FontSizeFields(QWidget* parent = nullptr);
    QLineEdit* txtFontSize = nullptr;   // chord names
    QLineEdit* txtFontSize2 = nullptr;  // fret numbers

    // ChordFontSize and FletFontSize into the fields.
    void get();
    // Both sizes, when both fields hold one; otherwise the bad field gets the focus, the user is
    // told, and false.
    bool read(int16_t& chordSize, int16_t& fletSize);
};

// "フレット設定画面を移動させる" and "リズム譜を毎回書きかえる" as Check1(0) and Check1(1).
QCheckBox* makeOptionBox(int index);

class VxKytsuSetei : public QDialog {
public:
    explicit VxKytsuSetei(QWidget* parent = nullptr);

    FontSizeFields* fontSizes() const { return fonts_; }
    QCheckBox* check1(int i) const { return Check1_[i]; }

    // Globals into the controls, and back; PutSetei applies nothing when a size is bad.
    void GetSetei();
    bool PutSetei();
    void OK_Click();
    void Cancel_Click();
    // Esc and the title bar's close are Cancel.
    void reject() override;

private:
    QTabWidget* tabKyotsu1_ = nullptr;
    FontSizeFields* fonts_ = nullptr;
    QCheckBox* Check1_[2] = {};
    QPushButton* OK_ = nullptr;
    QPushButton* Cancel_ = nullptr;
};
