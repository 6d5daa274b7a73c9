#pragma once
// The key dialog: in key mode the key of the current row; in transposition mode a target key to
// which the current row is transposed upwards, frets and chord names together.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "platform/bounded_array.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The fifteen key names of a type (0 major, 1 minor), relative keys at the same position.
QStringList KeyNames(int keyType);
// The target's pitch class minus the source's (-11..11; a minor key counts by its root), or
// nothing when either name is not a listed key.
std::optional<int16_t> KeyShift(const QString& from, const QString& to);

class VxKey : public QDialog {
public:
    // tag "0" key mode, any other transposition mode.
    explicit VxKey(const QString& tag, QWidget* parent = nullptr);

    QComboBox* keyList() const { return cmbKey_; }
    QComboBox* targetList() const { return cmbItyouKey_; }
    QRadioButton* keyType(int i) const { return optKeyType_[i]; }

    void optKeyType_Click(int index);
    void cmbKey_Change();
    void OK_Click();
    void Cancel_Click();

private:
    bool keyMode() const { return tag_ == QStringLiteral("0"); }

    QString tag_;
    QGroupBox* frmKeyType_ = nullptr;
    BArray<QRadioButton*, 0, 1> optKeyType_{};
    QComboBox* cmbKey_ = nullptr;
    QComboBox* cmbItyouKey_ = nullptr;
    QLabel* Label1_ = nullptr;
    QLabel* Label2_ = nullptr;
    QPushButton* OK_ = nullptr;
    QPushButton* Cancel_ = nullptr;
    bool filling_ = false;
};

// The Settings menu's key command and the Edit menu's transposition: the dialog, modal.
void ShowKeyDialog();
void ShowTranspositionDialog();
