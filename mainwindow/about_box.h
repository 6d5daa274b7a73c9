#pragma once
// The about box: the application title, the version and a short description, and a button that
// starts the system information program when this system has one.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The program's version, as its TAB files record it.
inline constexpr int kAppMajor = 3;
inline constexpr int kAppMinor = 0;
inline constexpr int kAppRevision = 3;

// Where the system information program is registered.
inline constexpr const char* kSysInfoKey = "SOFTWARE/Microsoft/Shared Tools/MSINFO";
inline constexpr const char* kSysInfoFolderKey = "SOFTWARE/Microsoft/Shared Tools Location";

class frmAbout : public QDialog {
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Starts the system information program, or says that there is none.
    void StartSysInfo();
    // Reads a value of the registry; false (value empty) when the key or the value is missing.
    static bool GetKeyValue(const QString& keyPath, const QString& valueName, QString& value);

private:
    QLabel* picIcon_ = nullptr;
    QLabel* lblTitle_ = nullptr;
    QLabel* lblVersion_ = nullptr;
    QLabel* lblDescription_ = nullptr;
    QLabel* lblDisclaimer_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdSysInfo_ = nullptr;
};

// The Help menu's about command: the box, modal, owned by the main window.
void mnuHelpAbout_Click();
