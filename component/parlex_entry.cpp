// The four exports of libParlex.so: the class factory of clsParlex, the unload check and the
// self-registration. Nothing else leaves the library.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <memory>

#include "component/cls_parlex.h"
#include "component/midi_playback_window.h"
#include "component/parlex_module.h"
#include "core/twips.h"
#include "platform/checked_file.h"
#include "platform/message_box_widget.h"
#include "platform/midi.h"
#include "platform/own_files.h"
#include "platform/registry.h"

#define PARLEX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using parlex::module;

void showPlaybackWindow() {
    PlaybackContext context;
    context.activateDocument = [](int16_t index) { parlex::RaiseActiveteDocument(index); };
    // MORVEL_PLAYBACK_CLOCK=virtual plays in virtual time: a test finds the clock as the
    // application's child "playbackClock" and moves it; the MIDI log is stamped with it.
    std::unique_ptr<VirtualPlaybackClock> virtualClock;
    if (qEnvironmentVariable("MORVEL_PLAYBACK_CLOCK") == QLatin1String("virtual")) {
        virtualClock = std::make_unique<VirtualPlaybackClock>(QCoreApplication::instance());
        context.clock = virtualClock.get();
        midi::setTimeSource([clock = virtualClock.get()] { return clock->now(); });
    }
    // Over the window it was opened from, which the window manager gives the keyboard back to.
    ShowMidiPlaybackWindow(QApplication::activeWindow(), context);
    if (virtualClock) midi::setTimeSource(nullptr);
}

// The library's own copies of the program services: message boxes on the screen, and the
// screen's twips per pixel; and the playback window behind Show_VxMIDI.
void initialiseModule() {
    static bool done = false;
    if (done) return;
    done = true;
    static msgbox::WidgetMessageBoxService messageBoxes;
    msgbox::setService(&messageBoxes);
    parlex::SetPlaybackWindowFunction(&showPlaybackWindow);
    // The synthesizer is ready by the time the user first plays.
    midi::prepare();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        SetTwipsPerPixel(1440.0 / screen->logicalDotsPerInchX(),
                         1440.0 / screen->logicalDotsPerInchY());
    }
}

class ParlexFactory final : public com::ClassFactory {
public:
    com::HResult QueryInterface(const QUuid& iid, void** out) override {
        if (!out) return com::kPointer;
        if (iid == com::kIidUnknown || iid == com::kIidClassFactory) {
            *out = static_cast<com::ClassFactory*>(this);
            AddRef();
            return com::kOk;
        }
        *out = nullptr;
        return com::kNoInterface;
    }
    // One factory for the life of the library.
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }

    com::HResult CreateInstance(com::Unknown* outer, const QUuid& iid, void** out) override {
        if (!out) return com::kPointer;
        *out = nullptr;
        if (outer) return com::kNoAggregation;
        // The library's own copy of the file layer records its writes (Morvel.ini) where the
        // editor records its own, so a killed write is settled at the next start alike.
        checkedfile::setSaveRecordFolder(ownfiles::saveRecordFolder());
        auto* object = new parlex::ClsParlex;
        const com::HResult hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
    com::HResult LockServer(bool lock) override {
        module().serverLocks += lock ? 1 : -1;
        return com::kOk;
    }
};

ParlexFactory& factory() {
    static ParlexFactory instance;
    return instance;
}

QString braced(const QUuid& id) { return id.toString(QUuid::WithBraces).toUpper(); }

}  // namespace

PARLEX_EXPORT com::HResult DllGetClassObject(const QUuid* clsid, const QUuid* iid, void** out) {
    if (!clsid || !iid || !out) return com::kPointer;
    *out = nullptr;
    if (*clsid != parlex::kClsidParlex) return com::kClassNotAvailable;
    initialiseModule();
    return factory().QueryInterface(*iid, out);
}

PARLEX_EXPORT com::HResult DllCanUnloadNow() {
    return module().liveObjects == 0 && module().serverLocks == 0 ? com::kOk : com::kFalse;
}

PARLEX_EXPORT com::HResult DllRegisterServer() {
    const QString path = com::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    if (path.isEmpty()) return com::kSelfRegClass;
    const QString libid = braced(parlex::kLibidParlex);
    bool ok = com::RegisterInprocServer(parlex::kClsidParlex, path);
    const QString classKey = QStringLiteral("CLSID/") + braced(parlex::kClsidParlex);
    ok = ok && registry::writeValue(classKey, QString(), QStringLiteral("clsParlex"));
    ok = ok && registry::writeValue(classKey + QStringLiteral("/TypeLib"), QString(), libid);
    ok = ok && registry::writeValue(QStringLiteral("TypeLib/") + libid + QStringLiteral("/8.0"),
                                    QString(), QStringLiteral("Parlex"));
    const std::pair<QUuid, const char*> interfaces[] = {
        {parlex::kIidClsParlex, "_clsParlex"}, {parlex::kIidClsParlexEvents, "__clsParlex"}};
    for (const auto& [iid, name] : interfaces) {
        const QString key = QStringLiteral("Interface/") + braced(iid);
        ok = ok && registry::writeValue(key, QString(), QLatin1String(name));
        ok = ok && registry::writeValue(key + QStringLiteral("/TypeLib"), QString(), libid);
    }
    return ok ? com::kOk : com::kSelfRegClass;
}

PARLEX_EXPORT com::HResult DllUnregisterServer() {
    bool ok = com::UnregisterClass(parlex::kClsidParlex);
    ok = registry::deleteKey(QStringLiteral("TypeLib/") + braced(parlex::kLibidParlex)) && ok;
    for (const QUuid& iid : {parlex::kIidClsParlex, parlex::kIidClsParlexEvents}) {
        ok = registry::deleteKey(QStringLiteral("Interface/") + braced(iid)) && ok;
    }
    return ok ? com::kOk : com::kSelfRegClass;
}
