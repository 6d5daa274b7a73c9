#include "component/cls_parlex.h"

#include <QMetaType>

#include "component/parlex_module.h"
#include "component/vx_tab_area.h"
#include "core/score_store.h"
#include "core/vb_math.h"
#include "documents/interface_file.h"
#include "documents/settings_file.h"

namespace parlex {

namespace {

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

template <typename Store>
com::HResult putInt16(const QVariant& value, Store store) {
    int16_t converted = 0;
    const com::HResult hr = VariantToInt16(value, converted);
    if (com::Succeeded(hr)) store(converted);
    return hr;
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
    // A reading failure is reported by the reader; the window opens on what was read.
    ReadInterfaceFile();
    SetOwnerObject(this);
    if (module().showPlaybackWindow) module().showPlaybackWindow();
    SetOwnerObject(nullptr);
    return com::kOk;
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
    LoadSettei(SetteiReader::Component);
    ShowTabArea(hWndNewParent);
    return com::kOk;
}

com::HResult ClsParlex::get_p_SyosetsuSu(QVariant* result) { return empty(result); }

com::HResult ClsParlex::put_p_SyosetsuSu(const QVariant& value) {
    return putInt16(value, [](int16_t v) { state().SyosetsuCount = v; });
}

com::HResult ClsParlex::get_p_DocumentCount(QVariant* result) { return empty(result); }

com::HResult ClsParlex::put_p_DocumentCount(const QVariant& value) {
    int32_t converted = 0;
    const com::HResult hr = VariantToInt32(value, converted);
    if (com::Succeeded(hr)) state().DanCount = converted;
    return hr;
}

com::HResult ClsParlex::get_p_Gakki(QVariant* result) { return empty(result); }

com::HResult ClsParlex::put_p_Gakki(const QVariant& value) {
    return putInt16(value, [](int16_t v) { state().GakkiCode = v; });
}

com::HResult ClsParlex::get_p_TabAreaPos(QVariant* result) { return empty(result); }

com::HResult ClsParlex::put_p_TabAreaPos(const QVariant& value) {
    int32_t y = 0;
    const com::HResult hr = VariantToInt32(value, y);
    if (com::Succeeded(hr)) TabAreaClick(TabAreaTab::Tab, p_X, y);
    return hr;
}

com::HResult ClsParlex::put_p_TabAreaPos2(const QVariant& value) {
    int32_t y = 0;
    const com::HResult hr = VariantToInt32(value, y);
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
    return putInt16(value, [](int16_t v) { state().RhythmPos = v; });
}

com::HResult ClsParlex::get_p_LineCnt(QVariant* result) { return empty(result); }

com::HResult ClsParlex::put_p_LineCnt(const QVariant& value) {
    return putInt16(value, [](int16_t v) { state().LineCnt = v; });
}

com::HResult ClsParlex::Advise(ClsParlexEvents* sink) {
    sink_ = sink;
    return com::kOk;
}

}  // namespace parlex
