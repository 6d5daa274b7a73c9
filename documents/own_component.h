#pragma once
// The playback and TAB-area component of this copy of the program: the libParlex.so of its own
// program folder. The per-user registration is shared by every copy the user runs, so another
// copy may have pointed it at its own folder; it is checked again each time the component is
// made, and the library is loaded by its own path, never by what the registration names.

#include <QString>

#include "platform/component.h"
#include "platform/parlex_api.h"

// The component library of the program folder (ProgramFolder); empty while none is known.
QString OwnComponentLibrary();

// Registers the library (through its own self-registration) when the registration names
// another file or none. False when it had to and could not.
bool KeepOwnRegistration(const QString& library);

// Makes an object of clsParlex from the program folder's own library, the registration set
// back to it first. A missing own library gives kDllNotFound and loads nothing: another
// folder's library is never taken in its place.
com::HResult CreateOwnComponent(parlex::_clsParlex** out);

// What the program says when its own library is missing.
QString MissingComponentMessage();
