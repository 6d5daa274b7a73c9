#pragma once
// The component's class: a few properties that set the module's copies of the editor's
// globals, the two show methods and the relays that raise the events on their object.

#include <atomic>

#include "platform/parlex_api.h"

namespace parlex {

class ClsParlex final : public _clsParlex {
public:
    ClsParlex();

    com::HResult QueryInterface(const QUuid& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    com::HResult get_p_X(int32_t* result) override;
    com::HResult put_p_X(int32_t value) override;
    com::HResult Put_ActiveteDocumentEvent(int16_t* Index, QVariant* result) override;
    com::HResult Put_VxTabAreaOKEvent(QVariant* result) override;
    com::HResult Put_VxTabAreaRefreshEvent(QVariant* result) override;
    com::HResult Show_VxMIDI(QVariant* result) override;
    com::HResult Reserved1() override;
    com::HResult Reserved2() override;
    com::HResult Reserved3() override;
    com::HResult Show_VxTabArea(QWidget* hWndNewParent, QVariant* result) override;
    com::HResult Reserved4() override;
    com::HResult get_p_SyosetsuSu(QVariant* result) override;
    com::HResult put_p_SyosetsuSu(const QVariant& value) override;
    com::HResult get_p_DocumentCount(QVariant* result) override;
    com::HResult put_p_DocumentCount(const QVariant& value) override;
    com::HResult get_p_Gakki(QVariant* result) override;
    com::HResult put_p_Gakki(const QVariant& value) override;
    com::HResult get_p_TabAreaPos(QVariant* result) override;
    com::HResult put_p_TabAreaPos(const QVariant& value) override;
    com::HResult put_p_TabAreaPos2(const QVariant& value) override;
    com::HResult get_p_OnMouseFlag(QVariant* result) override;
    com::HResult put_p_OnMouseFlag(const QVariant& value) override;
    com::HResult get_p_FormatType(QVariant* result) override;
    com::HResult put_p_FormatType(const QVariant& value) override;
    com::HResult Reserved5() override;
    com::HResult Reserved6() override;
    com::HResult get_p_LineCnt(QVariant* result) override;
    com::HResult put_p_LineCnt(const QVariant& value) override;
    com::HResult Advise(ClsParlexEvents* sink) override;

    int32_t p_X = 0;

private:
    ~ClsParlex() override;

    std::atomic<uint32_t> references_{1};
    ClsParlexEvents* sink_ = nullptr;
};

// The usual numeric conversion of a property value: numbers and numeric text to the nearest
// whole number (halves to even), an empty value to 0, true to -1. kTypeMismatch for anything
// else, kOverflow outside the target's range.
com::HResult VariantToInt16(const QVariant& value, int16_t& out);
com::HResult VariantToInt32(const QVariant& value, int32_t& out);

}  // namespace parlex
