// The component as the editor reaches it: registered in the registry, created by class id from
// libParlex.so, with its own module data behind the four exports.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include "core/score_store.h"
#include "platform/component.h"
#include "platform/parlex_api.h"
#include "platform/registry.h"
#include "tests/component/component_folder.h"
#include "tests/component/recording_sink.h"

namespace {

const QString kParlexPath = ComponentFolder::appFile(QStringLiteral("libParlex.so"));

// Each test has a registry file inside its own temporary folder, so a registration made in one
// test is not seen by another.
class ComponentLayerTest : public ::testing::Test {
protected:
    // Creates clsParlex like the editor does; null on failure.
    parlex::_clsParlex* create(com::HResult* hr = nullptr) {
        // Starts as a non-null value that is never dereferenced, so the check below proves that a
        // failed CreateInstance sets the pointer to null.
        void* out = reinterpret_cast<void*>(1);
        const com::HResult result =
            com::CreateInstance(parlex::kClsidParlex, parlex::kIidClsParlex, &out);
        if (hr) *hr = result;
        if (com::Failed(result)) {
            EXPECT_EQ(out, nullptr);
        }
        return static_cast<parlex::_clsParlex*>(out);
    }

    void registerPath(const QString& path) {
        // Writes the key's default value directly, since RegisterServerLibrary would refuse the
        // bad paths some tests need.
        ASSERT_TRUE(registry::writeValue(com::InprocServerKey(parlex::kClsidParlex), {}, path));
    }

    ComponentFolder folder;
};

TEST_F(ComponentLayerTest, RegistrationWritesTheLibrarysAbsolutePath) {
    com::HResult hr = com::kOk;
    EXPECT_EQ(create(&hr), nullptr);
    EXPECT_EQ(hr, com::kClassNotRegistered);

    // Reached through a path with a detour: the registry gets the library's own path.
    const QString detour = QFileInfo(kParlexPath).absolutePath() + QStringLiteral("/../app/") +
                           QFileInfo(kParlexPath).fileName();
    ASSERT_EQ(com::RegisterServerLibrary(detour), com::kOk) << com::LastLoadError().toStdString();
    const QString key = com::InprocServerKey(parlex::kClsidParlex);
    // The detour through "/../app/" must be gone from the stored path.
    EXPECT_EQ(registry::readValue(key), QFileInfo(kParlexPath).canonicalFilePath());
    EXPECT_EQ(registry::readValue(key, QStringLiteral("ThreadingModel")), "Apartment");

    parlex::_clsParlex* object = create(&hr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(hr, com::kOk);
    int32_t x = -1;
    object->get_p_X(&x);
    EXPECT_EQ(x, 0);
    object->Release();

    // RTLD_NOLOAD gives a handle only to a library already in the process, so this reaches the
    // same copy, with the same module data, that CreateInstance uses.
    auto unregisterServer = reinterpret_cast<com::DllRegisterServerFunction>(
        dlsym(dlopen(kParlexPath.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD),
              "DllUnregisterServer"));
    ASSERT_NE(unregisterServer, nullptr);
    EXPECT_EQ(unregisterServer(), com::kOk);
    EXPECT_FALSE(registry::readValue(key).has_value());
    // The library is still loaded, yet creation fails, because the class is looked up in the
    // registry each time.
    EXPECT_EQ(create(&hr), nullptr);
    EXPECT_EQ(hr, com::kClassNotRegistered);
}

TEST_F(ComponentLayerTest, RegistrationRefusesARelativePath) {
    // From this folder the bare name does lead to the library, so the refusal is due to the path
    // being relative and not to a missing file.
    QDir::setCurrent(ComponentFolder::appFile(QString()));
    EXPECT_EQ(com::RegisterServerLibrary(QStringLiteral("libParlex.so")), com::kDllNotFound);
    EXPECT_FALSE(registry::readValue(com::InprocServerKey(parlex::kClsidParlex)).has_value());
}

TEST_F(ComponentLayerTest, BadRegistrationsAreErrors) {
    struct Case {
        QString path;
        com::HResult hr;
    };
    // The code tells what was wrong with the path. A relative one counts as no registration at all
    // here, while RegisterServerLibrary answers it with kDllNotFound.
    const Case cases[] = {
        {folder.path(QStringLiteral("missing.so")), com::kDllNotFound},
        {folder.iniPath(), com::kDllNotFound},                       // not a library
        {QStringLiteral("libParlex.so"), com::kClassNotRegistered},  // never a search path
        {ComponentFolder::appFile(QStringLiteral("libQuorim.so")), com::kErrorInDll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        registerPath(c.path);
        com::HResult hr = com::kOk;
        EXPECT_EQ(create(&hr), nullptr);
        EXPECT_EQ(hr, c.hr);
    }

    registerPath(kParlexPath);
    void* out = nullptr;
    // With a good path in place, an unknown class and an unknown interface of a known class still
    // give different codes.
    EXPECT_EQ(com::CreateInstance(QUuid::createUuid(), parlex::kIidClsParlex, &out),
              com::kClassNotRegistered);
    EXPECT_EQ(com::CreateInstance(parlex::kClsidParlex, QUuid::createUuid(), &out),
              com::kNoInterface);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ComponentLayerTest, EventsReachTheSinkThroughTheLibrary) {
    registerPath(kParlexPath);
    parlex::_clsParlex* object = create();
    ASSERT_NE(object, nullptr);
    RecordingSink sink;
    object->Advise(&sink);
    int16_t index = 2;
    QVariant result;
    EXPECT_EQ(object->Put_ActiveteDocumentEvent(&index, &result), com::kOk);
    object->Put_VxTabAreaOKEvent(&result);
    object->Put_VxTabAreaRefreshEvent(&result);
    EXPECT_EQ(sink.documents, std::vector<int16_t>{2});
    EXPECT_EQ(sink.ok, 1);
    EXPECT_EQ(sink.refresh, 1);

    auto canUnloadNow = reinterpret_cast<com::DllCanUnloadNowFunction>(dlsym(
        dlopen(kParlexPath.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD), "DllCanUnloadNow"));
    ASSERT_NE(canUnloadNow, nullptr);
    // A live object keeps the library in use; releasing the last one makes it free to unload.
    EXPECT_EQ(canUnloadNow(), com::kFalse);
    object->Release();
    EXPECT_EQ(canUnloadNow(), com::kOk);
}

// The editor's TAB-area command, from a fresh object that finds the format and measures per
// row an earlier object set.
TEST_F(ComponentLayerTest, TabAreaDialogThroughTheLibrary) {
    // Clears the test program's own store, so the 0 found in it later shows that the put of 1 went
    // to the library's separate copy.
    resetState();
    registerPath(kParlexPath);
    parlex::_clsParlex* first = create();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->put_p_FormatType(1), com::kOk);
    EXPECT_EQ(first->put_p_SyosetsuSu(4), com::kOk);
    first->Release();
    EXPECT_EQ(state().RhythmPos, 0);  // the library keeps a state of its own

    parlex::_clsParlex* object = create();
    ASSERT_NE(object, nullptr);
    RecordingSink sink;
    object->Advise(&sink);
    // This releases the only reference while the dialog is still handling its OK click, so the
    // test must not touch the object after that click.
    sink.onOk = [&] { object->Release(); };  // the editor lets go in its handler
    QWidget mainWindow;
    QVariant result;
    // The call returns with the dialog still open, which lets the test work its controls
    // afterwards.
    EXPECT_EQ(object->Show_VxTabArea(&mainWindow, &result), com::kOk);
    QWidget* dialog = mainWindow.findChild<QWidget*>(QStringLiteral("VxTabArea"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    auto* left = dialog->findChild<QLineEdit*>(QStringLiteral("txtLeft"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->text(), "1560");  // POSITION1 of the format kept from the first object

    QVariant flag;
    object->get_p_OnMouseFlag(&flag);
    EXPECT_EQ(flag.value<int16_t>(), 1);
    QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("optDan_0")), Qt::LeftButton);
    // The new position comes from p_X: after put_p_TabAreaPos the field shows 1515, not the 900
    // passed there.
    object->put_p_X(1515);
    EXPECT_EQ(object->put_p_TabAreaPos(900), com::kOk);
    EXPECT_EQ(left->text(), "1515");

    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
    EXPECT_EQ(sink.ok, 1);
    EXPECT_EQ(sink.refresh, 0);
    // The field's 1515 is stored as 101, a fifteenth of it. The right edge stays at 632, so moving
    // the left edge changes the width too.
    EXPECT_EQ(folder.value("POSITION1", "DanLeft"), "101");
    EXPECT_EQ(folder.value("POSITION1", "DanWidth"), "531");  // 632 - 101
    // The dialog is deleted later through the event queue. No event loop runs here, so the pending
    // deletion has to be sent by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mainWindow.findChild<QWidget*>(QStringLiteral("VxTabArea")), nullptr);
}

}  // namespace
