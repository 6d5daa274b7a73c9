#pragma once
// The tuning dialog: a preset tuning or one of the three user tunings for the strings of the
// current instrument, the open-string pitches of the user tunings, and their saving.

#include <QDialog>
#include <cstdint>
#include <map>

#include "platform/bounded_array.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class VxTuning : public QDialog {
public:
    explicit VxTuning(QWidget* parent = nullptr);

    // The preset option of a tuning code, or nullptr.
    QRadioButton* option(int code) const;
    QComboBox* lineBase(int i) const { return cmbLineBase_[i]; }
    QLabel* lineLabel(int i) const { return lbLine_[i]; }

    // Runs for the option of code k when it becomes chosen.
    void Option1_Click(int k);
    void OK_Click();
    void Cancel_Click();

    // Esc is Cancel; closing by the title bar runs neither OK nor Cancel: the preset chosen
    // last stays in force.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Shows the pitches and strings of preset k, which is in force.
    void showPreset(int k);
    // Chooses the option of the code in force (none when it has no preset) without its handler.
    void selectInForce();

    BArray<QLabel*, 0, 5> lbLine_{};
    BArray<QComboBox*, 0, 5> cmbLineBase_{};
    std::map<int, QRadioButton*> Option1_;
    QPushButton* OK_ = nullptr;
    QPushButton* Cancel_ = nullptr;
    // The pitches each list was set to, kept where a list has no position.
    BArray<int16_t, 0, 6> shownPitches_{};
    int16_t codeAtOpening_ = 0;
    BArray<int16_t, 0, 6> tuningAtOpening_{};
    bool inClick_ = false;
    bool closing_ = false;  // the title bar's close is under way
};
