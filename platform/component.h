#pragma once
// In-process components: a shared library registered under a class id in the per-user
// registry, loaded by its absolute path and asked for a class factory through its exported
// DllGetClassObject. Loaded libraries stay loaded for the rest of the run, so that a
// component's module data outlives its objects.

#include <QString>
#include <QUuid>
#include <cstdint>

namespace com {

using HResult = int32_t;

constexpr HResult kOk = 0;
constexpr HResult kFalse = 1;
constexpr HResult kFail = static_cast<HResult>(0x80004005);
constexpr HResult kNoInterface = static_cast<HResult>(0x80004002);
constexpr HResult kPointer = static_cast<HResult>(0x80004003);
constexpr HResult kNoAggregation = static_cast<HResult>(0x80040110);
constexpr HResult kClassNotAvailable = static_cast<HResult>(0x80040111);
constexpr HResult kClassNotRegistered = static_cast<HResult>(0x80040154);
constexpr HResult kDllNotFound = static_cast<HResult>(0x800401F8);
constexpr HResult kErrorInDll = static_cast<HResult>(0x800401F9);
constexpr HResult kTypeMismatch = static_cast<HResult>(0x80020005);
constexpr HResult kOverflow = static_cast<HResult>(0x8002000A);
constexpr HResult kSelfRegClass = static_cast<HResult>(0x80040201);

inline bool Succeeded(HResult hr) { return hr >= 0; }
inline bool Failed(HResult hr) { return hr < 0; }

// Interface ids of the two base interfaces.
inline const QUuid kIidUnknown{QStringLiteral("{00000000-0000-0000-C000-000000000046}")};
inline const QUuid kIidClassFactory{QStringLiteral("{00000001-0000-0000-C000-000000000046}")};

// Reference-counted base of every interface. Release deletes the object at zero.
class Unknown {
public:
    virtual HResult QueryInterface(const QUuid& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    virtual ~Unknown() = default;
};

class ClassFactory : public Unknown {
public:
    // outer must be null: components do not aggregate.
    virtual HResult CreateInstance(Unknown* outer, const QUuid& iid, void** out) = 0;
    virtual HResult LockServer(bool lock) = 0;
};

// The exports of a component library.
using DllGetClassObjectFunction = HResult (*)(const QUuid* clsid, const QUuid* iid, void** out);
using DllCanUnloadNowFunction = HResult (*)();
using DllRegisterServerFunction = HResult (*)();

// Creates an object of the class: registry look-up of its library, load, class factory,
// object. Errors: kClassNotRegistered (no registration, or a registered path that is not
// absolute), kDllNotFound (the library cannot be loaded), kErrorInDll (no DllGetClassObject),
// or what the factory gives. On failure *out is null.
HResult CreateInstance(const QUuid& clsid, const QUuid& iid, void** out);
// The same from the library at absolutePath, whatever the registry names: kDllNotFound for a
// relative path or a library that cannot be loaded.
HResult CreateInstanceFrom(const QString& absolutePath, const QUuid& clsid, const QUuid& iid,
                           void** out);

// Loads the library by its absolute path and calls its DllRegisterServer, in this process.
// A relative path is refused (kDllNotFound), so no search path or current folder is used.
HResult RegisterServerLibrary(const QString& absolutePath);

// Registry key of a class's in-process server: "CLSID/{...}/InprocServer32".
QString InprocServerKey(const QUuid& clsid);

// Writes the class's registration: the server path (absolute only, else false) and the
// threading model.
bool RegisterInprocServer(const QUuid& clsid, const QString& absolutePath,
                          const QString& threadingModel = QStringLiteral("Apartment"));
// Removes the class's registration.
bool UnregisterClass(const QUuid& clsid);

// The absolute path of the loaded library (or program) that holds the address; empty when it
// cannot be told.
QString ModulePathOf(const void* address);

// The loader's last error text, for reports.
QString LastLoadError();

}  // namespace com
