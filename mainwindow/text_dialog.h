#pragma once
// The text label dialog: text, font and font size of one text label of a row window.

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QPushButton;
class RowWindow;

class VxTextIN : public QDialog {
public:
    // Edits labText(index) of the row window.
    VxTextIN(RowWindow& row, int index, QWidget* parent = nullptr);

    QComboBox* fontList() const { return cmbFont_; }
    QLineEdit* sizeBox() const { return txtFontsize_; }
    QLineEdit* textBox() const { return txtIN_; }

    void cmbFont_Click();
    void txtFontsize_Change();
    void OK_Click();
    void Cancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes the label's text, font and size into the working copy.
    void loadLabel();

    QPointer<RowWindow> row_;
    int index_;
    QComboBox* cmbFont_ = nullptr;
    QLineEdit* txtFontsize_ = nullptr;
    QLineEdit* txtIN_ = nullptr;
    QPushButton* OK_ = nullptr;
    QPushButton* Cancel_ = nullptr;
    double fontSize_ = 9;  // points; the working copy's size
};

// The row windows' text dialog: modal, for labText(index) of the row.
void ShowTextDialog(RowWindow& row, int index);
