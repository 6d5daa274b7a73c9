#pragma once
// Module data of the component, shared by the class and both windows and kept from one object
// to the next for as long as the library is loaded. The score store, the row layouts and the
// copies of the editor's settings are this library's own state() (core is built in).

#include <QPointer>
#include <cstdint>

#include "platform/component.h"

namespace parlex {

class ClsParlex;
class VxTabArea;

// Shows the playback window modally; returns when it has closed.
using PlaybackWindowFunction = void (*)();

struct ParlexModule {
    // Shown tab of the TAB-area dialog: 1 TAB staff, 2 five-line staff, 0 before it loaded.
    int16_t OnMouseFlag = 0;
    // The object whose show method opened the running window; holds a reference.
    ClsParlex* OwnerObject = nullptr;
    // The TAB-area dialog while it is loaded.
    QPointer<VxTabArea> tabArea;
    PlaybackWindowFunction showPlaybackWindow = nullptr;
    // True while Show_VxMIDI runs.
    bool playbackRunning = false;
    int liveObjects = 0;
    int serverLocks = 0;
};

ParlexModule& module();

// Sets OwnerObject, taking a reference to the new object and dropping the old one.
void SetOwnerObject(ClsParlex* object);

// Wires the playback window into Show_VxMIDI.
void SetPlaybackWindowFunction(PlaybackWindowFunction function);

// Raises ActiveteDocument through OwnerObject; kFail when no object owns the window.
com::HResult RaiseActiveteDocument(int16_t& Index);

}  // namespace parlex
