/*
 * Gives tool windows a way to work on a palette they do not own. A handler given to act first asks
 * palette() afresh, then either runs under the guard or, with the palette or the row gone,
 * releases the window. The close box ends in release as well, so one flag tells whether the window
 * is finished.
 */
#include "rowwindow/palette_aids.h"

#include <QCloseEvent>

#include "core/score_store.h"
#include "core/twips.h"
#include "platform/window_services.h"
#include "rowwindow/guarded_handler.h"
#include "rowwindow/tool_windows.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/vx_set_flet.h"

PaletteAidWindow::PaletteAidWindow(VxSetFlet& palette, const QString& objectName,
                                   const QString& caption)
    : QWidget(mainWidget(), Qt::Tool),
      palette_(&palette),
      paletteObject_(dynamic_cast<QObject*>(&palette)),
      paletteIsObject_(!paletteObject_.isNull()) {
    setObjectName(objectName);
    setAccessibleName(caption);
    setWindowTitle(caption);
    setAttribute(Qt::WA_ShowWithoutActivating);
    ReturnToRowOnEscape(this);
}

VxSetFlet* PaletteAidWindow::palette() const {
    // A palette window deleted and another made at its address is not the same palette.
    if (paletteIsObject_ && paletteObject_.isNull()) return nullptr;
    // The kept pointer is compared, not followed, until it proves to be the loaded palette, so a
    // stale one is never touched.
    if (vxSetFletInstance() != palette_) return nullptr;
    if (!CurDanForm()) return nullptr;
    return palette_;
}

void PaletteAidWindow::release() {
    released_ = true;
    hide();
    deleteLater();
}

void PaletteAidWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    release();
}

void PaletteAidWindow::act(const std::function<void(VxSetFlet&)>& handler) {
    VxSetFlet* p = palette();
    if (!p) {
        release();
        return;
    }
    RunGuardedHandler([&] { handler(*p); });
}

void PaletteAidWindow::showAt(double leftTwips, double topTwips) {
    ShowToolWindowAt(this, QPoint(static_cast<int>(leftTwips / TwipsPerPixelX()),
                                  static_cast<int>(topTwips / TwipsPerPixelY())));
}
