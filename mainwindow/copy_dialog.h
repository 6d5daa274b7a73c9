#pragma once
// The measure copy dialog: the measures of a source row and of a target row as two lines of
// boxes; dragging a source box onto a box copies that measure there.

#include <QDialog>
#include <QFrame>
#include <QString>
#include <cstdint>

#include "platform/bounded_array.h"
#include "windowmodels/frm_main.h"

class QComboBox;
class QMimeData;
class QPushButton;

// The drag format of a measure: two digits, source row index and source measure index ("21").
inline const QString kMeasureMimeType = QStringLiteral("application/x-morvel-measure");

// One measure box of a line; side 0 the source line, 1 the target line.
class MeasureBox : public QFrame {
public:
    MeasureBox(int side, int index, QWidget* parent = nullptr);
    bool acceptsDrops = false;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Only our measures are taken, as a copy, and only by a box of an existing measure.
    void offerCopy(QDropEvent* event) const;

    int side_;
    int index_;
};

class VxCopyDialog : public QDialog, public VxCopy {
public:
    explicit VxCopyDialog(QWidget* parent = nullptr);
    ~VxCopyDialog() override;

    QComboBox* sourceList() const { return cmbMoto_; }
    QComboBox* targetList() const { return cmbSaki_; }
    MeasureBox* box(int side, int k) const { return side == 0 ? moto_[k] : saki_[k]; }

    // Directly at left, top (screen twips) where that is wholly on the screen and clear of the
    // current row and the other tool windows; otherwise at the nearest spot that is.
    void Move(double left, double top) override;
    // Fills both row lists with the open row windows.
    void CommboSet();
    // The state of the eight boxes of a side (0 source, else target) by its chosen row.
    void SyosetsuSetei(int16_t side);
    void cmbMoto_Click();
    void cmbSaki_Click();
    // The drag data of source box k, or nullptr when no source row is chosen.
    QMimeData* dragData(int k) const;
    // A drop of data on box k of a side.
    void dropOn(int side, int k, const QMimeData* data);
    // Box k of a side used from the keyboard: a source box is taken up, as a press that starts
    // its drag; a target box then takes the measure taken up, as a drop.
    void activateBox(int side, int k);

private:
    BArray<MeasureBox*, 0, 7> moto_{};
    BArray<MeasureBox*, 0, 7> saki_{};
    QComboBox* cmbMoto_ = nullptr;
    QComboBox* cmbSaki_ = nullptr;
    QPushButton* OK_ = nullptr;
    QByteArray taken_;  // the drag data of the source box taken up from the keyboard
};

// The Edit menu's copy command: the dialog, modeless, one at a time.
void ShowCopyDialog();
