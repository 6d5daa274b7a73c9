/*
 * Loads component libraries with dlopen and gets objects from the class factories they export.
 * CreateInstance finds the library's path in the registry and hands over to CreateInstanceFrom,
 * which loads it, fetches the factory and asks that for the object. RegisterServerLibrary shares
 * the same table of loaded handles. A failed look-up or load leaves a text for LastLoadError; a
 * later success does not clear it, and an error code from the library itself sets none.
 */
#include "platform/component.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "platform/registry.h"

namespace com {

namespace {

QString& lastError() {
    static QString text;
    return text;
}

// Handles of the libraries loaded so far, by path; never closed.
QHash<QString, void*>& loadedLibraries() {
    static QHash<QString, void*> handles;
    return handles;
}

void* loadLibrary(const QString& path) {
    // Only successful loads are in the table, so a path that failed is tried again at the next
    // call.
    if (void* handle = loadedLibraries().value(path)) return handle;
    // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
    // the library's symbols from resolving those of libraries loaded later.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message as it returns it, so it is read once and kept.
        const char* message = dlerror();
        lastError() = message ? QString::fromLocal8Bit(message) : path;
        return nullptr;
    }
    loadedLibraries().insert(path, handle);
    return handle;
}

void* findExport(void* handle, const char* name) {
    dlerror();
    void* address = dlsym(handle, name);
    if (!address) lastError() = QStringLiteral("%1: no such export").arg(QLatin1String(name));
    return address;
}

QString classKey(const QUuid& clsid) {
    return QStringLiteral("CLSID/") + clsid.toString(QUuid::WithBraces).toUpper();
}

}  // namespace

QString InprocServerKey(const QUuid& clsid) {
    return classKey(clsid) + QStringLiteral("/InprocServer32");
}

HResult CreateInstance(const QUuid& clsid, const QUuid& iid, void** out) {
    // Checked before *out is nulled; from there on each early return leaves the caller a null
    // object.
    if (!out) return kPointer;
    *out = nullptr;
    const std::optional<QString> path = registry::readValue(InprocServerKey(clsid));
    if (!path || !QDir::isAbsolutePath(*path)) {
        lastError() = QStringLiteral("class not registered: ") + clsid.toString();
        return kClassNotRegistered;
    }
    return CreateInstanceFrom(*path, clsid, iid, out);
}

HResult CreateInstanceFrom(const QString& absolutePath, const QUuid& clsid, const QUuid& iid,
                           void** out) {
    if (!out) return kPointer;
    *out = nullptr;
    if (!QDir::isAbsolutePath(absolutePath)) {
        lastError() = QStringLiteral("not an absolute path: ") + absolutePath;
        return kDllNotFound;
    }
    // The cleaned path is the table's key, so "/a/../b/x.so" and "/b/x.so" share one entry.
    // Symbolic links are not resolved.
    void* handle = loadLibrary(QDir::cleanPath(absolutePath));
    if (!handle) return kDllNotFound;
    auto getClassObject =
        reinterpret_cast<DllGetClassObjectFunction>(findExport(handle, "DllGetClassObject"));
    if (!getClassObject) return kErrorInDll;

    ClassFactory* factory = nullptr;
    HResult hr = getClassObject(&clsid, &kIidClassFactory, reinterpret_cast<void**>(&factory));
    if (Failed(hr)) return hr;
    // A library may report success and still give no factory; the call below needs one.
    if (!factory) return kClassNotAvailable;
    hr = factory->CreateInstance(nullptr, iid, out);
    // The factory is released whether or not it made the object, before the result is looked at,
    // so no return skips it.
    factory->Release();
    if (Failed(hr)) *out = nullptr;
    return hr;
}

HResult RegisterServerLibrary(const QString& absolutePath) {
    if (!QDir::isAbsolutePath(absolutePath)) {
        lastError() = QStringLiteral("not an absolute path: ") + absolutePath;
        return kDllNotFound;
    }
    void* handle = loadLibrary(QDir::cleanPath(absolutePath));
    if (!handle) return kDllNotFound;
    auto registerServer =
        reinterpret_cast<DllRegisterServerFunction>(findExport(handle, "DllRegisterServer"));
    if (!registerServer) return kErrorInDll;
    return registerServer();
}

bool RegisterInprocServer(const QUuid& clsid, const QString& absolutePath,
                          const QString& threadingModel) {
    if (!QDir::isAbsolutePath(absolutePath)) return false;
    const QString key = InprocServerKey(clsid);
    // The path is written first, and the threading model only if that worked. When the second
    // write fails the result is false, but nothing here takes the path back.
    return registry::writeValue(key, QString(), absolutePath) &&
           registry::writeValue(key, QStringLiteral("ThreadingModel"), threadingModel);
}

// Deletes the key of the class itself, one level above the one InprocServerKey names.
bool UnregisterClass(const QUuid& clsid) { return registry::deleteKey(classKey(clsid)); }

QString ModulePathOf(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return QString();
    // A name relative to some earlier current folder would name the wrong file.
    const QString name = QFile::decodeName(info.dli_fname);
    if (!QDir::isAbsolutePath(name)) return QString();
    // Resolves symbolic links, and gives an empty string when the file no longer exists.
    return QFileInfo(name).canonicalFilePath();
}

QString LastLoadError() { return lastError(); }

}  // namespace com
