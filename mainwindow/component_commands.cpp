#include "mainwindow/component_commands.h"

#include <QFileInfo>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "core/messages.h"
#include "core/score_store.h"
#include "core/vb_math.h"
#include "documents/interface_file.h"
#include "documents/own_component.h"
#include "mainwindow/settings_menus.h"
#include "platform/window_services.h"
#include "rowwindow/guarded_handler.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/open_row_windows.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/row_window_registry.h"

namespace {

QString hresultText(com::HResult hr) {
    return QStringLiteral("0x%1").arg(static_cast<uint32_t>(hr), 8, 16, QLatin1Char('0'));
}

// An event handler runs inside a call of the component: a fault is shown and goes back to it
// as a failure, never through the event loop.
template <typename F>
com::HResult answer(F&& handler) {
    try {
        handler();
        return com::kOk;
    } catch (const std::exception& e) {
        ShowMsg(FaultText(e));
        return com::kFail;
    }
}

// The row of a row window; one bound to no row reads as row 0.
int16_t rowOf(const frmDocument& window) {
    return static_cast<int16_t>(std::max(0, window.RowIndex()));
}

}  // namespace

ComponentCommands::~ComponentCommands() { ReleaseParlex(); }

void ComponentCommands::ReleaseParlex() { setParlex(nullptr); }

void ComponentCommands::setParlex(parlex::_clsParlex* object) {
    parlex::_clsParlex* old = takeParlex();
    parlex_ = object;
    if (parlex_) parlex_->Advise(this);
    if (old) old->Release();
}

parlex::_clsParlex* ComponentCommands::takeParlex() {
    parlex::_clsParlex* held = parlex_;
    parlex_ = nullptr;
    if (held) held->Advise(nullptr);
    return held;
}

parlex::_clsParlex* ComponentCommands::create() {
    if (!QFileInfo(OwnComponentLibrary()).isFile()) {
        ShowMsg(MissingComponentMessage());
        return nullptr;
    }
    parlex::_clsParlex* out = nullptr;
    const com::HResult hr = CreateOwnComponent(&out);
    if (com::Failed(hr) || !out) {
        ShowMsg(
            QStringLiteral("演奏・TAB譜領域設定の部品 (Parlex) を作成できませんでした。\r\n%1 %2")
                .arg(hresultText(hr), com::LastLoadError()));
        return nullptr;
    }
    return out;
}

bool ComponentCommands::putPlaybackProperties(parlex::_clsParlex& object, int32_t rows) {
    const ScoreState& s = state();
    struct Put {
        const char* name;
        com::HResult hr;
    };
    const Put puts[] = {
        {"p_SyosetsuSu", object.put_p_SyosetsuSu(QVariant::fromValue<int16_t>(s.SyosetsuCount))},
        {"p_DocumentCount", object.put_p_DocumentCount(QVariant::fromValue<int32_t>(rows))},
        {"p_Gakki", object.put_p_Gakki(QVariant::fromValue<int16_t>(s.GakkiCode))},
        {"p_LineCnt", object.put_p_LineCnt(QVariant::fromValue<int16_t>(s.LineCnt))},
    };
    for (const Put& put : puts) {
        if (com::Succeeded(put.hr)) continue;
        ShowMsg(QStringLiteral("演奏の設定 %1 を受け付けられませんでした。\r\n%2")
                    .arg(QLatin1String(put.name), hresultText(put.hr)));
        return false;
    }
    return true;
}

// The playback command's menu item and tool-bar button, switched off while it runs and given
// back their state afterwards, also when the command ends by an exception.
class ComponentCommands::MidiCommandOff {
public:
    explicit MidiCommandOff(ComponentCommands& owner) : owner_(owner) {
        frmMain& main = mainWindow();
        menuWas_ = main.mnuViewMIDI.Enabled;
        main.mnuViewMIDI.Enabled = false;
        if (ToolButtonControl* button = midiButton()) {
            buttonWas_ = button->Enabled;
            button->Enabled = false;
        }
        owner_.playing_ = true;
        main.SyncControls();
    }
    ~MidiCommandOff() {
        frmMain& main = mainWindow();
        main.mnuViewMIDI.Enabled = menuWas_;
        if (ToolButtonControl* button = midiButton()) button->Enabled = buttonWas_;
        owner_.playing_ = false;
        main.SyncControls();
    }
    MidiCommandOff(const MidiCommandOff&) = delete;
    MidiCommandOff& operator=(const MidiCommandOff&) = delete;

private:
    static ToolButtonControl* midiButton() {
        for (ToolButtonControl& button : mainWindow().tbToolBar) {
            if (button.Key == QLatin1String("Midi")) return &button;
        }
        return nullptr;
    }

    ComponentCommands& owner_;
    bool menuWas_ = true;
    bool buttonWas_ = true;
};

void ComponentCommands::mnuViewMIDI_Click() {
    if (!CheckDanForm(1) || playing_) return;
    // The open rows only: a row closed without saving keeps its notes in the store.
    const std::vector<int16_t> rows = OpenRowIndexes();
    // A file that could not be written is reported; an older one is not played instead.
    if (!WriteInterfaceFile(rows)) return;
    parlex::_clsParlex* object = create();
    if (!object) return;

    // An open TAB-area dialog keeps its object: it is held again after the playback.
    parlex::_clsParlex* tabAreaObject = takeParlex();
    setParlex(object);
    {
        // Taken before the ▶ button is disabled (the focus would leave it); given back after
        // it is enabled again.
        const FocusReturn focusReturn;
        MidiCommandOff off(*this);
        if (putPlaybackProperties(*object, static_cast<int32_t>(rows.size()))) {
            QVariant result;
            const com::HResult hr = object->Show_VxMIDI(&result);
            if (com::Failed(hr)) {
                ShowMsg(QStringLiteral("演奏を始められませんでした。\r\n%1").arg(hresultText(hr)));
            }
        }
    }
    setParlex(tabAreaObject);

    // Without a row event the current row window would not be the current row again.
    ScoreState& s = state();
    if (CurDanForm()) s.DanIndex = rowOf(*CurDanForm());
}

void ComponentCommands::mnuSeteiTAB_Click() {
    if (!CheckDanForm(1)) return;
    parlex::_clsParlex* object = create();
    if (!object) return;
    setParlex(object);
    ScoreState& s = state();
    s.ToolMode = kToolTabArea;
    com::HResult hr = object->put_p_FormatType(QVariant::fromValue<int16_t>(s.RhythmPos));
    if (com::Succeeded(hr)) {
        hr = object->put_p_SyosetsuSu(QVariant::fromValue<int16_t>(s.SyosetsuCount));
    }
    if (com::Succeeded(hr)) {
        QVariant result;
        hr = object->Show_VxTabArea(mainWidget(), &result);
    }
    if (com::Failed(hr)) {
        ShowMsg(QStringLiteral("TAB譜領域設定を開けませんでした。\r\n%1").arg(hresultText(hr)));
        s.ToolMode = kToolSelect;
        setParlex(nullptr);
    }
}

void ComponentCommands::TabAreaPicking(float X, float Y) {
    if (!parlex_) return;
    // The handlers may release the object.
    parlex::_clsParlex* object = parlex_;
    object->AddRef();
    QVariant flag;
    object->get_p_OnMouseFlag(&flag);
    bool ok = false;
    const int page = flag.toInt(&ok);
    // A position the dialog cannot take is refused by the object and changes nothing.
    const bool placed =
        std::isfinite(X) && std::fabs(X) < 2e9f && com::Succeeded(object->put_p_X(CLng(X)));
    if (placed) {
        if (ok && page == 1) {
            object->put_p_TabAreaPos(QVariant(Y));
        } else {
            object->put_p_TabAreaPos2(QVariant(Y));
        }
    }
    object->Release();
}

void ComponentCommands::Command1_Click() { mnuViewReDraw_Click(); }

com::HResult ComponentCommands::ActiveteDocument(int16_t& Index) {
    return answer([Index] {
        int count = 0;
        // A copy: bringing a window to the front may change the list.
        const std::vector<frmDocument*> windows = loadedRowWindows();
        for (frmDocument* window : windows) {
            if (!IsDanFormCaption(window->Caption)) continue;
            if (count++ != Index) continue;
            window->BringToFront();
            // Its activation normally made it the current row already.
            if (CurDanForm() != window) window->ActivateProc();
            return;
        }
    });
}

com::HResult ComponentCommands::VxTabAreaOK() {
    const com::HResult hr = answer([] {
        mainWindow().LoadSettei();
        // The bar-line layout loads the repeat dots again: the old ones go first.
        if (frmDocument* row = CurDanForm()) {
            row->UnLoadRepten();
            rowDrawing().PutKugiriAll();
        }
    });
    state().ToolMode = kToolSelect;
    setParlex(nullptr);
    return hr;
}

com::HResult ComponentCommands::VxTabAreaRefresh() {
    state().ToolMode = kToolSelect;
    setParlex(nullptr);
    return com::kOk;
}

ComponentCommands& componentCommands() {
    // Never destroyed: the component library may be gone when static objects end.
    static ComponentCommands* commands = new ComponentCommands;
    return *commands;
}
