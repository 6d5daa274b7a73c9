#include "component/cls_parlex.h"

#include <QMetaType>

#include "component/parlex_module.h"
#include "component/vx_tab_area.h"
#include "core/messages.h"
#include "core/score_store.h"
#include "core/vb_math.h"
#include "documents/interface_file.h"
#include "documents/settings_file.h"

namespace parlex {

namespace {

void ClearNotes(ScoreState& s) {
    for (DanRec& row : s.TabData) {
        for (SyosetsuRec& measure : row.SyosetsuData) {
            measure.OnpuCount = 0;
            measure.OnpuData.fill(OnpuRec{});
        }
    }
}

com::HResult variantToDouble(const QVariant& value, double& out) {
    if (!value.isValid() || value.isNull()) {
        out = 0;
        return com::kOk;
    }
    if (value.typeId() == QMetaType::Bool) {
        out = value.toBool() ? -1 : 0;
        return com::kOk;
    }
    bool ok = false;
    if (value.typeId() == QMetaType::QString) {
        out = value.toString().trimmed().toDouble(&ok);
    } else {
        out = value.toDouble(&ok);
    }
    return ok ? com::kOk : com::kTypeMismatch;
}

com::HResult empty(QVariant* result) {
    if (!result) return com::kPointer;
    *result = QVariant();
    return com::kOk;
}

// What the component's store and tables can take. A value outside is refused before it is
// stored: the playback and the settings loader index the store with these values.
// The row layout keeps the right end in the entry after the last measure.
constexpr int kMinSyosetsuSu = 1, kMaxSyosetsuSu = kMaxSyosetsu;
constexpr int kMinDocumentCount = 0, kMaxDocumentCount = kMaxDan + 1;  // rows 0..10
constexpr int kMinGakki = 0, kMaxGakki = 99;           // instrument items, tunings, user tunings
constexpr int kMinLineCnt = 3, kMaxLineCnt = 5;        // four to six strings: the record lengths
constexpr int kMinFormatType = 1, kMaxFormatType = 5;  // sections POSITION1..POSITION5
constexpr int kMaxTwips = 32767;                       // positions on the row picture

template <typename Store>
com::HResult putInt16(const QVariant& value, int lowest, int highest, Store store) {
    int16_t converted = 0;
    const com::HResult hr = VariantToInt16(value, converted);
    if (com::Failed(hr)) return hr;
    if (converted < lowest || converted > highest) return com::kOverflow;
    store(converted);
    return hr;
}

// A click position in twips.
com::HResult clickPosition(const QVariant& value, int32_t& out) {
    const com::HResult hr = VariantToInt32(value, out);
    if (com::Failed(hr)) return hr;
    return out >= 0 && out <= kMaxTwips ? com::kOk : com::kOverflow;
}

}  // namespace

com::HResult VariantToInt16(const QVariant& value, int16_t& out) {
    double number = 0;
    if (const com::HResult hr = variantToDouble(value, number); com::Failed(hr)) return hr;
    try {
        out = CInt(number);
    } catch (const OverflowError&) {
        return com::kOverflow;
    }
    return com::kOk;
}

com::HResult VariantToInt32(const QVariant& value, int32_t& out) {
    double number = 0;
    if (const com::HResult hr = variantToDouble(value, number); com::Failed(hr)) return hr;
    try {
        out = CLng(number);
    } catch (const OverflowError&) {
        return com::kOverflow;
    }
    return com::kOk;
}

ClsParlex::ClsParlex() { ++module().liveObjects; }

ClsParlex::~ClsParlex() { --module().liveObjects; }

com::HResult ClsParlex::QueryInterface(const QUuid& iid, void** out) {
    if (!out) return com::kPointer;
    if (iid == com::kIidUnknown || iid == kIidClsParlex) {
        *out = static_cast<_clsParlex*>(this);
        AddRef();
        return com::kOk;
    }
    *out = nullptr;
    return com::kNoInterface;
}

uint32_t ClsParlex::AddRef() { return ++references_; }

uint32_t ClsParlex::Release() {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
}

com::HResult ClsParlex::get_p_X(int32_t* result) {
    if (!result) return com::kPointer;
    *result = p_X;
    return com::kOk;
}

com::HResult ClsParlex::put_p_X(int32_t value) {
    if (value < 0 || value > kMaxTwips) return com::kOverflow;
    p_X = value;
    return com::kOk;
}

com::HResult ClsParlex::Put_ActiveteDocumentEvent(int16_t* Index, QVariant* result) {
    if (!Index) return com::kPointer;
    empty(result);
    return sink_ ? sink_->ActiveteDocument(*Index) : com::kOk;
}

com::HResult ClsParlex::Put_VxTabAreaOKEvent(QVariant* result) {
    empty(result);
    return sink_ ? sink_->VxTabAreaOK() : com::kOk;
}

com::HResult ClsParlex::Put_VxTabAreaRefreshEvent(QVariant* result) {
    empty(result);
    return sink_ ? sink_->VxTabAreaRefresh() : com::kOk;
}

com::HResult ClsParlex::Show_VxMIDI(QVariant* result) {
    empty(result);
    ParlexModule& m = module();
    // One playback window at a time: the reader's wait and the window run the event loop.
    if (m.playbackRunning) return com::kFail;
    m.playbackRunning = true;
    // The editor may let go of this object while the reader reports or the window runs (its
    // main window closing): it stays until this call is back.
    AddRef();
    ScoreState& s = state();
    const int16_t danIndex = s.DanIndex;
    // The TAB-area dialog may be open with an owner of its own; it gets it back afterwards.
    ClsParlex* previousOwner = m.OwnerObject;
    if (previousOwner) previousOwner->AddRef();
    com::HResult hr = com::kOk;
    try {
        // Only what this file holds is played, never notes of an earlier score.
        ClearNotes(s);
        // A reading failure is reported by the reader; the window opens on what was read.
        ReadInterfaceFile();
        // The user tunings are the editor's, which it keeps in the settings file; the instrument
        // and string count stay as the editor put them.
        LoadUserTunings();
        SetOwnerObject(this);
        if (m.showPlaybackWindow) m.showPlaybackWindow();
    } catch (const std::exception& e) {
        ShowMsg(QString::fromStdString(e.what()));
        hr = com::kFail;
    }
    SetOwnerObject(previousOwner);
    if (previousOwner) previousOwner->Release();
    // Playback leaves DanIndex past the last row, which the TAB-area dialog would read.
    s.DanIndex = danIndex;
    m.playbackRunning = false;
    Release();
    return hr;
}

com::HResult ClsParlex::Reserved1() { return com::kOk; }
com::HResult ClsParlex::Reserved2() { return com::kOk; }
com::HResult ClsParlex::Reserved3() { return com::kOk; }
com::HResult ClsParlex::Reserved4() { return com::kOk; }
com::HResult ClsParlex::Reserved5() { return com::kOk; }
com::HResult ClsParlex::Reserved6() { return com::kOk; }

com::HResult ClsParlex::Show_VxTabArea(QWidget* hWndNewParent, QVariant* result) {
    empty(result);
    SetOwnerObject(this);
    try {
        LoadSettei(SetteiReader::Component);
        ShowTabArea(hWndNewParent);
    } catch (const std::exception& e) {
        ShowMsg(QString::fromStdString(e.what()));
        return com::kFail;
    }
    return com::kOk;
}

com::HResult ClsParlex::get_p_SyosetsuSu(QVariant* result) { return empty(result); }

com::HResult ClsParlex::put_p_SyosetsuSu(const QVariant& value) {
    return putInt16(value, kMinSyosetsuSu, kMaxSyosetsuSu,
                    [](int16_t v) { state().SyosetsuCount = v; });
}

com::HResult ClsParlex::get_p_DocumentCount(QVariant* result) { return empty(result); }

com::HResult ClsParlex::put_p_DocumentCount(const QVariant& value) {
    int32_t converted = 0;
    const com::HResult hr = VariantToInt32(value, converted);
    if (com::Failed(hr)) return hr;
    if (converted < kMinDocumentCount || converted > kMaxDocumentCount) return com::kOverflow;
    state().DanCount = converted;
    return hr;
}

com::HResult ClsParlex::get_p_Gakki(QVariant* result) { return empty(result); }

com::HResult ClsParlex::put_p_Gakki(const QVariant& value) {
    return putInt16(value, kMinGakki, kMaxGakki, [](int16_t v) { state().GakkiCode = v; });
}

com::HResult ClsParlex::get_p_TabAreaPos(QVariant* result) { return empty(result); }

com::HResult ClsParlex::put_p_TabAreaPos(const QVariant& value) {
    int32_t y = 0;
    const com::HResult hr = clickPosition(value, y);
    if (com::Succeeded(hr)) TabAreaClick(TabAreaTab::Tab, p_X, y);
    return hr;
}

com::HResult ClsParlex::put_p_TabAreaPos2(const QVariant& value) {
    int32_t y = 0;
    const com::HResult hr = clickPosition(value, y);
    if (com::Succeeded(hr)) TabAreaClick(TabAreaTab::Staff, p_X, y);
    return hr;
}

com::HResult ClsParlex::get_p_OnMouseFlag(QVariant* result) {
    if (!result) return com::kPointer;
    *result = QVariant::fromValue<int16_t>(module().OnMouseFlag);
    return com::kOk;
}

com::HResult ClsParlex::put_p_OnMouseFlag(const QVariant&) { return com::kOk; }

com::HResult ClsParlex::get_p_FormatType(QVariant* result) { return empty(result); }

com::HResult ClsParlex::put_p_FormatType(const QVariant& value) {
    return putInt16(value, kMinFormatType, kMaxFormatType,
                    [](int16_t v) { state().RhythmPos = v; });
}

com::HResult ClsParlex::get_p_LineCnt(QVariant* result) { return empty(result); }

com::HResult ClsParlex::put_p_LineCnt(const QVariant& value) {
    return putInt16(value, kMinLineCnt, kMaxLineCnt, [](int16_t v) { state().LineCnt = v; });
}

com::HResult ClsParlex::Advise(ClsParlexEvents* sink) {
    sink_ = sink;
    return com::kOk;
}

}  // namespace parlex
