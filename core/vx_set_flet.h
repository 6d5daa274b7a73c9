#pragma once
// The note palette as the score code sees it: its previous-click labels, its fret scroll bar,
// the undo copy of the current row and the selection of a fret. One palette at a time; it is
// created on first use through the registered factory and unloaded with the last row window.

#include <cstdint>
#include <functional>

#include "platform/controls.h"

class VxSetFlet {
public:
    VxSetFlet();
    virtual ~VxSetFlet() = default;
    VxSetFlet(const VxSetFlet&) = delete;
    VxSetFlet& operator=(const VxSetFlet&) = delete;

    // Window position and size in twips.
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool Visible = false;

    // Hidden labels: the x and y (twips, as text) of the previous click in a row window.
    LabelControl BeforeX;
    LabelControl BeforeY;
    // Fret scroll bar (Min 1, Max 8): with Value v the palette shows frets v - 1 .. v + 14.
    ScrollBarControl HScroll1;

    // Shows or hides the palette window.
    virtual void SetVisible(bool visible) { Visible = visible; }
    // Copies the current row record into its undo copy.
    virtual void SetUnDoArea();
    // Selects on the row of string stringNo (1..6) the option of fret fretPlus1 - 1 (0: no fret),
    // counted from the scroll start; the fret lies in the window shown.
    virtual void SetFletPosNo(int16_t stringNo, int16_t fretPlus1) = 0;
    // Clears the palette's frets and its current-note buffer.
    virtual void ClearFlet() = 0;
    // Closes the palette window.
    virtual void Unload() = 0;
};

// The loaded palette, or nullptr.
VxSetFlet* vxSetFletInstance();
void setVxSetFletInstance(VxSetFlet* palette);
// How a palette is made when one is needed and none is loaded.
void setVxSetFletFactory(std::function<VxSetFlet*()> factory);
// The loaded palette, made first when none is loaded. Throws std::logic_error without a factory.
VxSetFlet& loadVxSetFlet();
// Unloads the palette when one is loaded.
void unloadVxSetFlet();

// nStatus 0 hides, -1 shows the palette, but only while it lies over the current row window;
// the palette is created first when it does not exist yet.
void VisibledVxSetFlet(int16_t nStatus);
