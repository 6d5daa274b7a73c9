#pragma once
// What the editor sees of the playback and TAB-area component libParlex.so: the class id,
// the class interface with its members in their fixed order, and the sink of its three events.
// Create the class with com::CreateInstance(parlex::kClsidParlex, parlex::kIidClsParlex, ...).

#include <QUuid>
#include <QVariant>
#include <cstdint>

#include "platform/component.h"

class QWidget;

namespace parlex {

inline const QUuid kLibidParlex{QStringLiteral("{EE7BDD84-D22D-4981-AE23-48636D76A8C7}")};
inline const QUuid kClsidParlex{QStringLiteral("{7E6FE42E-1542-4D00-A7AB-8840CD4BEEAB}")};
inline const QUuid kIidClsParlex{QStringLiteral("{FF3C9CAF-5133-4886-887E-5E6CBB58B844}")};
inline const QUuid kIidClsParlexEvents{QStringLiteral("{9F677976-CA93-41E6-9D8E-B1DF2C90C34B}")};

// The editor's handlers of the class events. A failure result goes back to the code that
// raised the event.
class ClsParlexEvents {
public:
    // Row Index (from 0) is about to be played.
    virtual com::HResult ActiveteDocument(int16_t& Index) = 0;
    // The TAB-area dialog wrote the settings file and reloaded its own settings.
    virtual com::HResult VxTabAreaOK() = 0;
    // The TAB-area dialog was cancelled.
    virtual com::HResult VxTabAreaRefresh() = 0;

protected:
    ~ClsParlexEvents() = default;
};

// The class interface. Gets of the numeric properties other than p_X and p_OnMouseFlag give
// an empty QVariant; puts convert to the property's width (nearest whole number, halves to
// even; numeric text accepted) and fail with com::kTypeMismatch, or with com::kOverflow for a
// value outside the property's range, which leaves the stored value as it was:
// p_SyosetsuSu 1..8, p_DocumentCount 0..11, p_Gakki 0..99, p_LineCnt 3..5, p_FormatType 1..5,
// p_X, p_TabAreaPos and p_TabAreaPos2 0..32767 (twips).
class _clsParlex : public com::Unknown {
public:
    virtual com::HResult get_p_X(int32_t* result) = 0;
    virtual com::HResult put_p_X(int32_t value) = 0;
    virtual com::HResult Put_ActiveteDocumentEvent(int16_t* Index, QVariant* result) = 0;
    virtual com::HResult Put_VxTabAreaOKEvent(QVariant* result) = 0;
    virtual com::HResult Put_VxTabAreaRefreshEvent(QVariant* result) = 0;
    // Reads the exchange file into an emptied store and shows the playback window; returns
    // when it has closed. kFail while a playback window is already open.
    virtual com::HResult Show_VxMIDI(QVariant* result) = 0;
    virtual com::HResult Reserved1() = 0;
    virtual com::HResult Reserved2() = 0;
    virtual com::HResult Reserved3() = 0;
    // Reloads the settings and shows the TAB-area dialog modeless inside hWndNewParent;
    // returns at once.
    virtual com::HResult Show_VxTabArea(QWidget* hWndNewParent, QVariant* result) = 0;
    virtual com::HResult Reserved4() = 0;
    virtual com::HResult get_p_SyosetsuSu(QVariant* result) = 0;
    virtual com::HResult put_p_SyosetsuSu(const QVariant& value) = 0;
    virtual com::HResult get_p_DocumentCount(QVariant* result) = 0;
    virtual com::HResult put_p_DocumentCount(const QVariant& value) = 0;
    virtual com::HResult get_p_Gakki(QVariant* result) = 0;
    virtual com::HResult put_p_Gakki(const QVariant& value) = 0;
    virtual com::HResult get_p_TabAreaPos(QVariant* result) = 0;
    // A click's y (twips) on the TAB staff, with the x put into p_X just before.
    virtual com::HResult put_p_TabAreaPos(const QVariant& value) = 0;
    // A click's y (twips) on the five-line staff, with the x put into p_X just before.
    virtual com::HResult put_p_TabAreaPos2(const QVariant& value) = 0;
    // The shown tab of the TAB-area dialog as a 16-bit integer: 1 TAB staff, 2 five-line
    // staff, 0 before the dialog first loaded.
    virtual com::HResult get_p_OnMouseFlag(QVariant* result) = 0;
    virtual com::HResult put_p_OnMouseFlag(const QVariant& value) = 0;
    virtual com::HResult get_p_FormatType(QVariant* result) = 0;
    virtual com::HResult put_p_FormatType(const QVariant& value) = 0;
    virtual com::HResult Reserved5() = 0;
    virtual com::HResult Reserved6() = 0;
    virtual com::HResult get_p_LineCnt(QVariant* result) = 0;
    virtual com::HResult put_p_LineCnt(const QVariant& value) = 0;

    // Connects the event handlers (null disconnects). The sink is not owned: disconnect it
    // before it is destroyed, since the object may outlive the editor's last reference while
    // one of its windows is open.
    virtual com::HResult Advise(ClsParlexEvents* sink) = 0;
};

}  // namespace parlex
