#pragma once
// The main window as the score code and the documents see it: its menus, its row selector, its
// measures-per-row scroll bar, its common dialog and the commands of it that others call; also
// the small dialogs that the editing operations touch. Menu and control state is plain data;
// the commands that need the real window are left to the subclass.

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>

#include "core/row_layout.h"
#include "platform/bounded_array.h"
#include "platform/controls.h"

class frmDocument;

// Sets option i of a group and clears the others (the set option's Click runs on a change).
template <typename Group>
void selectOption(Group& group, int i) {
    for (int k = Group::lower; k <= Group::upper; ++k) {
        if (k != i) group[k].Value = false;
    }
    group[i].setValue(true);
}

// The one common dialog: what a command does not set keeps the previous dialog's value.
struct CommonDialogControl {
    QString InitDir;
    QString Filter;
    QString FileName;  // empty after the dialog when nothing was chosen
    QString DialogTitle;
    int Flags = 0;
    int FilterIndex = 1;
};

class frmMain {
public:
    frmMain();
    virtual ~frmMain() = default;
    frmMain(const frmMain&) = delete;
    frmMain& operator=(const frmMain&) = delete;

    // Window, twips. WindowState 0 normal, 1 minimised, 2 maximised.
    double Left = 0;
    double Top = 0;
    double Width = 11055;
    double Height = 6150;
    double ScaleWidth = 10935;  // inner width
    double ScaleHeight = 5745;  // inner height
    int WindowState = 0;
    bool Enabled = true;
    QString Caption = QStringLiteral("Morvel");

    Control tbToolBarPlace;  // the tool bar's Top and Height in the window; 0 high while hidden
    LabelControl labMeter;                       // caption of the checked meter item
    LabelControl lblSyou;                        // "小節数:" and the measure count
    ScrollBarControl VScroll1;                   // measures per row = 9 - Value (Min 1, Max 8)
    BArray<OptionButtonControl, 0, 9> optDanNo;  // row selector; Tag = row window caption
    LabelControl sbStatusBar;                    // Caption: text of the first panel
    TimerControl Timer1;  // Interval 1000; Tag "0" full score, "1" staff only
    CommonDialogControl dlgCommonDialog;

    // Tool-bar buttons 1..18 (separators included); Value 1 while a two-state button is pressed.
    BArray<ToolButtonControl, 1, 18> tbToolBar;

    // Menus. The real window shows their state after every command (SyncControls).
    MenuItemControl mnuProjectNew, mnuFileNew, mnuFileOpen, mnuFileProjectOpen,
        mnuFileProjectToGakufu;
    MenuItemControl mnuFileSave, mnuFileSaveAll, mnuFileTABSave, mnuFileClose, mnuFileCloseAll;
    MenuItemControl mnuFileSaveAs, mnuFileProperties, mnuFilePageSetup, mnuFilePrintPreview,
        mnuFilePrint, mnuFileExit;
    MenuItemControl mnuFileBar6;
    BArray<MenuItemControl, 0, 3> mnuFileMRU;
    MenuItemControl mnuEditAddProject, mnuEditDelProject, mnuEditFileProject;
    MenuItemControl mnuEditUndo, mnuEditCut, mnuEditCopy, mnuEditPaste, mnuEditPasteSpecial;
    MenuItemControl mnuSeteiSyosetsu, mnuEditDeleteSyosetsu_Item, mnuEditGakufu, mnuEditGakufu2,
        mnuEditItyou;
    MenuItemControl mnuViewToolbar, mnuViewStatusBar, mnuViewRefresh, mnuViewOptions,
        mnuViewReDraw, mnuViewMIDI;
    MenuItemControl mnuSeteiTAB, mnuSeteiGakki_inf, mnuSeteiTuning, mnuSeteiMeter_mnu, mnuSeteiKey,
        mnuSeteiKyotsu;
    MenuItemControl menuWindowFlet, mnuEditRepMark, menuWindowProject, mnuWindowCascade,
        mnuWindowTileHorizontal, mnuWindowTileVertical, mnuWindowArrangeIcons;
    MenuItemControl mnuHelpManual, mnuHelpContents, mnuHelpSearch, mnuHelpAbout;
    BArray<MenuItemControl, 0, 7> mnuEditDeleteSyosetsu;
    BArray<MenuItemControl, 0, 7> menuPupDeleteSyousetsu;
    BArray<MenuItemControl, 0, 6> mnuSeteiGakki;
    std::map<int, MenuItemControl> mnuSeteiMeter;  // keyed by meter code
    MenuItemControl mnuViewDrawNote;  // "音符を描画する": checked while staff notes show
    BArray<MenuItemControl, 0, 4> mnuSeteiPosRhythm;  // row layout, exactly one checked
    // The layout the two menus above show; whoever changes their check marks syncs it.
    RowLayout rowLayout;
    void SyncRowLayout();

    // --- Done on the data ---

    // Enables (-1) or disables (0) the save and close commands (and the project items while a
    // project is open); disabling applies only while at most one row window is open.
    virtual void ChgMenuEnable(int16_t nStatus);
    // Makes meter code Index the score's meter; an unknown code unchecks every item only.
    virtual void SetmenuMeter(int16_t Index);
    // Runs whenever VScroll1's value changes.
    virtual void VScroll1_Change();
    // A row window became current: the scroll bar, the label, SyosetsuCount and the deletion
    // items follow its measure count n, and its bar lines are laid out again from its own
    // layout (the settings are not read again, so dragged bar lines stay).
    void ShowSyosetsuCountOfRow(int16_t n);
    // Brings the row windows captioned as button i's tag to the front.
    virtual void optDanNo_Click(int i);

    // --- Commands of the real window ---

    virtual void LoadSettei() = 0;  // reads the settings file again
    virtual void mnuViewRefresh_Click() = 0;
    virtual void SaveRecoveryTabFile() = 0;  // writes the current row's recovery file
    // Recovery writes so far, counted by SaveRecoveryTabFile: a command that wrote its row's
    // recovery file gets no second write from the handler guard.
    int RecoveryWrites = 0;
    virtual bool SaveTabFile() = 0;          // the Save command on the current row; true when written
    virtual void menuWindowFlet_Click() = 0;
    virtual void mnuEditRepMark_Click() = 0;
    virtual void menuWindowProject_Click() = 0;
    virtual void SaveImgFile() = 0;
    virtual void tbToolBar_ButtonClick(const QString& key) = 0;
    virtual void mnuViewMIDI_Click() = 0;
    // Unloads the palette, the project list and the mark picker (the last row window closed).
    virtual void UnloadToolWindows() = 0;
    // True while the score window is the active child window.
    virtual bool GakufuIsActive() = 0;
    // The common dialog; each returns false when nothing was chosen (FileName then empty).
    virtual bool ShowOpen() = 0;
    virtual bool ShowSave() = 0;
    virtual bool ShowPrinter() = 0;
    // Shows the window (its load handling is done by the caller first).
    virtual void Show() {}
    // Shows the new-score wizard, not modal; it carries out WizardMode when confirmed.
    virtual void CheckSetei() {}
    // Closes the score window when it is open.
    virtual void CloseGakufu() {}

    // Window commands that the project commands call; the defaults do nothing.
    // Rebuilds the project list (loaded, not shown) through refreshProjectList, which the
    // project list window sets when it is registered.
    virtual void RefreshProjectList() {
        if (refreshProjectList) refreshProjectList();
    }
    std::function<void()> refreshProjectList;
    virtual void OpenInTextEditor(const QString& path) { (void)path; }
    virtual void SetBusyPointer(bool busy) { (void)busy; }  // the hourglass
    // The real window's menus and bars follow Enabled.
    virtual void SyncEnabled() {}
    // The real window shows the state of its plain-data controls again.
    virtual void SyncControls() {}

private:
    void setUpRowControls();
    void setUpMenus();
    void setUpToolBar();
};

// The measure copy dialog.
class VxCopy {
public:
    virtual ~VxCopy() = default;
    bool Enabled = true;
    // Puts the window's top-left corner at left, top (screen twips) where the screen holds it
    // there; otherwise as near as the screen and the windows it must not cover allow.
    virtual void Move(double left, double top) {
        (void)left;
        (void)top;
    }
};

// The decoration-mark picker: frmRep's Tag holds the chosen kind ("0".."8", "9" none).
class vxRepMark {
public:
    virtual ~vxRepMark() = default;
    LabelControl frmRep;
    BArray<OptionButtonControl, 0, 9> optRep;
};

// The main window; throws std::logic_error when none is set.
frmMain& mainWindow();
frmMain* frmMainInstance();
void setFrmMainInstance(frmMain* window);
// The loaded measure copy dialog and mark picker, or nullptr.
VxCopy* vxCopyInstance();
void setVxCopyInstance(VxCopy* dialog);
vxRepMark* vxRepMarkInstance();
void setVxRepMarkInstance(vxRepMark* picker);
