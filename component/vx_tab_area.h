#pragma once
// The TAB-area dialog: the user picks, by clicks on a row window, where the TAB staff and the
// five-line staff lie on the row picture; OK writes them (pixels) into the POSITION section of
// the current format in Morvel.ini and reloads the component's settings.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace parlex {

enum class TabAreaTab { Tab, Staff };

// Loads the dialog when it is not loaded (filling its fields from the current row's layout),
// puts it into parent as a tool window and shows it modeless. A loaded dialog is only raised
// and re-parented.
void ShowTabArea(QWidget* parent);

// A click on a row window at x, y (twips) for the given tab: goes into the field that the
// tab's chosen option names. Nothing while the dialog is not loaded.
void TabAreaClick(TabAreaTab tab, int32_t x, int32_t y);

class VxTabArea : public QDialog {
    Q_OBJECT
public:
    explicit VxTabArea(QWidget* parent = nullptr);
    ~VxTabArea() override;

    // The index of the option last clicked on the tab, as text; empty until one is clicked.
    QString frame1Tag() const { return frame1Tag_; }
    QString frame2Tag() const { return frame2Tag_; }

    void clickOnTab(int32_t x, int32_t y);
    void clickOnStaff(int32_t y);

    // Writes the positions of the fields into the settings file. Every field is checked first
    // (a number of twips the layout can hold, the right end not left of the left end); a bad
    // one is shown to the user, nothing is written and the result is false.
    bool PutInifile1();

    // Closing with the window's close box (or Escape) is Cancel.
    void reject() override;

private:
    // The fields in twips, in the order of their keys.
    struct Positions {
        double left, right, top, interval, top2, interval2;
    };
    std::optional<Positions> checkedPositions();
    // Formats 1, 2 and 5 show a five-line staff.
    bool hasStaff() const;

    void Form_Load();
    void OK_Click();
    void Cancel_Click();
    void Form_Unload();

    QTabWidget* SSTab1_;
    QGroupBox* Frame1_;
    QGroupBox* Frame2_;
    QRadioButton* optDan_[4];
    QRadioButton* optDan2_[2];
    QLineEdit* txtTop_;
    QLineEdit* txtInterval_;
    QLineEdit* txtLeft_;
    QLineEdit* txtRight_;
    QLineEdit* txtTop2_;
    QLineEdit* txtInterval2_;
    QPushButton* OK_;
    QPushButton* Cancel_;
    QString frame1Tag_;
    QString frame2Tag_;
    bool unloaded_ = false;
};

}  // namespace parlex
