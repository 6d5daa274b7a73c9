#pragma once
// Shared by the table tests: the library in the program folder, through the editor's binding or
// opened directly where the bytes it writes matter.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include "core/quorim_binding.h"

inline QString appFolder() { return QString::fromLocal8Bit(qgetenv("MORVEL_APP_DIR")); }

inline QString libraryPath() { return appFolder() + QStringLiteral("/libQuorim.so"); }

class QuorimTest : public ::testing::Test {
protected:
    void SetUp() override { quorim::setLibraryFolder(appFolder()); }
};

// The library opened by path, for checks on the raw bytes it writes.
class RawLibrary {
public:
    RawLibrary()
        : handle_(dlopen(libraryPath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL)) {}
    ~RawLibrary() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    RawLibrary(const RawLibrary&) = delete;
    RawLibrary& operator=(const RawLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }

    template <typename Function>
    Function* function(const char* name) const {
        return reinterpret_cast<Function*>(dlsym(handle_, name));
    }

private:
    void* handle_;
};
