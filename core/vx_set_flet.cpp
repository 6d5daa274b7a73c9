/*
 * Keeps one palette pointer for the program: the factory has to be registered before the first
 * load without a palette, and after an unload the next load calls it again.
 */
#include "core/vx_set_flet.h"

#include <stdexcept>

#include "core/frm_document.h"
#include "core/frm_main.h"
#include "core/score_store.h"

namespace {
VxSetFlet* palette = nullptr;
std::function<VxSetFlet*()>& factory() {
    static std::function<VxSetFlet*()> make;
    return make;
}
}  // namespace

VxSetFlet::VxSetFlet() {
    BeforeX.Caption = QStringLiteral("0");
    BeforeY.Caption = QStringLiteral("0");
    HScroll1.Min = 1;
    HScroll1.Max = 8;
    HScroll1.Value = 1;
}

void VxSetFlet::SetUnDoArea() {
    ScoreState& s = state();
    s.UnDoArea[s.DanIndex] = s.TabData[s.DanIndex];
}

VxSetFlet* vxSetFletInstance() { return palette; }
void setVxSetFletInstance(VxSetFlet* p) { palette = p; }
void setVxSetFletFactory(std::function<VxSetFlet*()> make) { factory() = std::move(make); }

VxSetFlet& loadVxSetFlet() {
    if (!palette) {
        if (!factory()) throw std::logic_error("no palette factory registered");
        palette = factory()();
    }
    return *palette;
}

void unloadVxSetFlet() {
    VxSetFlet* p = palette;
    // Cleared before Unload, so code that runs during the close finds no palette instead of one
    // that is going away.
    palette = nullptr;
    if (p) p->Unload();
}

void VisibledVxSetFlet(int16_t nStatus) {
    VxSetFlet& p = loadVxSetFlet();
    const frmDocument* row = state().CurDanForm;
    if (!row) return;
    const double toolbar = mainWindow().Toolbar1.Height;
    // Outside these limits the palette keeps its present visibility, for a call that hides as well
    // as for one that shows.
    if (p.Top < row->Top + row->Height + 2 * toolbar && p.Left < row->Left + row->Width) {
        p.SetVisible(nStatus != 0);
    }
}
