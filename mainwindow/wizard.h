#pragma once
// The new-score wizard, through which New, Open and the project commands pass while no project
// is open: instrument, row layout, font sizes and options, meter and measures per row, key and
// chords of the new row; then the action that WizardMode asks for. Modeless, one at a time.
// The main window's commands that it starts run after its own handler has returned.

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/bounded_array.h"

class FontSizeFields;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

class VxWizard : public QDialog {
public:
    explicit VxWizard(QWidget* parent = nullptr);

    // Shows page 0..3.
    void FramCntl(int16_t page);
    // Controls from the main window's menus and the settings globals, and back. PutSetei checks
    // every field first and applies nothing when one is refused (false).
    void GetSetei();
    bool PutSetei();
    // Creates a new row window with its bar lines.
    void NewDocLoad();

    // The page shown, as frmButtons' tag holds it.
    int16_t page() const { return page_; }

    void cmdNext_Click();
    void cmdReturn_Click();
    void OK_Click();
    void Cancel_Click();
    void Command1_Click();
    void Command2_Click();

    // Esc and the title bar's close only unload the wizard: unlike Cancel they open nothing.
    void reject() override;

private:
    // The four pages, the button row and the handlers, in the order the constructor builds them.
    void buildInstrumentPage();
    void buildFontPage();
    void buildMeasuresPage();
    void buildKeyPage();
    void buildButtons();
    void connectHandlers();
    void Check1_Click(int index);
    void Option2_Click(int index);
    void optMeter_Click(int code);
    void VScroll1_Change();
    // Queues a command of the main window to run after this handler.
    static void afterHandler(std::function<void()> command);
    // The dialog, then the keyboard back to the wizard while it is open.
    std::function<void()> backHere(std::function<void()> dialog);
    // Unloads the wizard: WizardMode back to 0, the window released. A project that was to be
    // composed and is not any more is no longer loading.
    void unloadWizard(bool composing = false);
    int selectedInstrument() const;

    BArray<QGroupBox*, 0, 3> frames_{};
    QWidget* frmButtons_ = nullptr;
    int16_t page_ = 0;
    BArray<QRadioButton*, 0, 6> Option1_{};
    BArray<QRadioButton*, 0, 4> Option2_{};
    FontSizeFields* fonts_ = nullptr;
    BArray<QCheckBox*, 0, 2> Check1_{};
    QLabel* lblSyou_ = nullptr;
    QScrollBar* VScroll1_ = nullptr;
    std::map<int, QRadioButton*> optMeter_;
    QPushButton* Command1_ = nullptr;
    QPushButton* Command2_ = nullptr;
    QPushButton* cmdReturn_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QPushButton* OK_ = nullptr;
    QPushButton* Cancel_ = nullptr;
};

// Shows the wizard, creating it on first use; an open wizard only comes to the front. The main
// window's CheckSetei.
void ShowWizard();
// The wizard while it is loaded, or nullptr.
VxWizard* wizardInstance();

// The File menu's project commands, which pass through the wizard.
void mnuProjectNew_Click();
void mnuFileProjectOpen_Click();
void mnuFileProjectToGakufu_Click();
