#pragma once
// The decoration-mark picker, a tool window of the main window: a mark chosen there is placed by
// the next click on a row; its two buttons open the repeat dialog for the repeat signs or the
// end marks of the current row's measures.

#include <QDialog>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "platform/bounded_array.h"
#include "windowmodels/frm_main.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class vxRepMarkWindow : public QWidget, public vxRepMark {
public:
    explicit vxRepMarkWindow(QWidget* parent = nullptr);
    ~vxRepMarkWindow() override;

    QRadioButton* button(int i) const { return optRep_[i]; }
    QPushButton* repeatButton(int i) const { return cmdRepMark_[i]; }

    // Picture button i chosen (10 the pointer tool, 9 no mark).
    void optRep_Click(int i);
    // Opens the repeat dialog: 0 repeat signs, 1 end marks.
    void cmdRepMark_Click(int i);

private:
    BArray<QRadioButton*, 0, 10> optRep_{};
    BArray<QPushButton*, 0, 1> cmdRepMark_{};
    QButtonGroup* group_ = nullptr;
    bool syncing_ = false;
};

class VxRepMark2 : public QDialog {
public:
    // mode "0" repeat signs, any other end marks.
    explicit VxRepMark2(const QString& mode, QWidget* parent = nullptr);

    QCheckBox* startBox(int k) const { return chkRepStart_[k]; }
    QCheckBox* endBox(int k) const { return chkRepEnd_[k]; }

    void OK_Click();
    void Cancel_Click();

private:
    bool repeatMode() const { return mode_ == QStringLiteral("0"); }

    QString mode_;
    int16_t count_ = 0;
    BArray<QCheckBox*, 0, 7> chkRepStart_{};
    BArray<QCheckBox*, 0, 7> chkRepEnd_{};
    QPushButton* OK_ = nullptr;
    QPushButton* Cancel_ = nullptr;
};

// The Window menu's decoration command: the picker at the screen's right edge, clear of the
// current row and the other tool windows, shown without taking the focus (the menu item gives
// it).
void ShowMarkPicker();
// The picker goes with the last row window.
void UnloadMarkPicker();
// The loaded picker, or nullptr.
vxRepMarkWindow* markPickerWindow();
