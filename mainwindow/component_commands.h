#pragma once
// The editor's side of the playback and TAB-area component libParlex.so: the commands that
// create clsParlex through the component layer, give it the score's parameters and open one of
// its windows, and the main window's answers to the object's three events. The main window
// holds at most one object (Parlex); only the object held is connected, so only its events
// arrive here.

#include <cstdint>

#include "platform/parlex_api.h"

class ComponentCommands final : public parlex::ClsParlexEvents {
public:
    ComponentCommands() = default;
    ComponentCommands(const ComponentCommands&) = delete;
    ComponentCommands& operator=(const ComponentCommands&) = delete;
    ~ComponentCommands();

    // "MIDIで再生" (menu mnuViewMIDI, tool-bar button Midi): writes the exchange file, creates
    // the object, puts its properties and shows the playback window; returns when it has
    // closed. The menu item and the button are disabled meanwhile and the command does not
    // run again inside itself. Afterwards DanIndex names the current row window's row.
    void mnuViewMIDI_Click();
    // "TAB譜領域設定" (menu mnuSeteiTAB): creates the object, sets ToolMode to TAB-area
    // picking and opens the TAB-area dialog inside the main window; returns at once.
    void mnuSeteiTAB_Click();
    // A press in a row window while ToolMode is TAB-area picking, at X, Y (twips of the row
    // picture): goes to the page of the dialog that is shown. Nothing without an object.
    void TabAreaPicking(float X, float Y);
    // The hidden "Refresh" button Command1 of the tool bar: the rhythm of the current row is
    // drawn again (mnuViewReDraw_Click).
    void Command1_Click();
    // Releases the object held (the main window closes).
    void ReleaseParlex();

    // Parlex_ActiveteDocument: the Index-th open row window (in load order) comes to the
    // front and becomes the current row; nothing when there are fewer.
    com::HResult ActiveteDocument(int16_t& Index) override;
    // Parlex_VxTabAreaOK: the settings are read again and the current row's bar lines laid
    // out on the new positions; ToolMode back to select; the object is released.
    com::HResult VxTabAreaOK() override;
    // Parlex_VxTabAreaRefresh: ToolMode back to select; the object is released.
    com::HResult VxTabAreaRefresh() override;

    // The object held, or null.
    parlex::_clsParlex* Parlex() const { return parlex_; }
    bool isPlaying() const { return playing_; }

private:
    // Holds the object (taking over its reference) and connects it; the one held before is
    // disconnected and released.
    void setParlex(parlex::_clsParlex* object);
    // Disconnects the object held and gives up holding it, without releasing it.
    parlex::_clsParlex* takeParlex();
    // A new object, or null after the failure was shown.
    parlex::_clsParlex* create();
    // Puts the playback properties for the rows of the exchange file; false after a refusal
    // was shown.
    bool putPlaybackProperties(parlex::_clsParlex& object, int32_t rows);
    class MidiCommandOff;

    parlex::_clsParlex* parlex_ = nullptr;
    bool playing_ = false;
};

// The main window's one set of component commands, alive for the whole run.
ComponentCommands& componentCommands();
