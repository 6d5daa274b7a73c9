#pragma once
// Lookups that a test uses at once: a missing control fails the test that looked for it (an
// exception in a test body fails that test), instead of crashing the whole test program.

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

// The child of parent with that object name and type.
template <typename T>
T& Child(const QObject& parent, const QString& name) {
    T* found = parent.findChild<T*>(name);
    if (found == nullptr) throw std::runtime_error("no control named " + name.toStdString());
    return *found;
}

// What a lookup found; what names it in the failure.
template <typename T>
T& Found(T* found, const QString& what) {
    if (found == nullptr) throw std::runtime_error("nothing found for " + what.toStdString());
    return *found;
}
