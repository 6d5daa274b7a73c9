#pragma once
// A run-time control array: element 0 is the hidden design-time template, elements from 1
// are loaded and unloaded at run time. Indexes outside what is loaded are errors.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class ControlArrayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number no loading or unloading of any control array has had before.
inline std::uint64_t NextControlArrayRevision() {
    static std::uint64_t last = 0;
    return ++last;
}

template <typename T>
class ControlArray {
public:
    // The template (element 0) is created with the array.
    ControlArray() : ControlArray(T{}) {}
    explicit ControlArray(T templateElement) {
        slots_.push_back(std::make_unique<T>(std::move(templateElement)));
    }

    // Loads element i as a copy of the template; loading a loaded element is an error.
    T& load(int i) {
        if (i < 0) fail("load", i);
        if (exists(i)) fail("load (already loaded)", i);
        auto element = std::make_unique<T>(*slots_[0]);
        if (static_cast<size_t>(i) >= slots_.size()) slots_.resize(static_cast<size_t>(i) + 1);
        slots_[i] = std::move(element);
        ++loaded_;
        revision_ = NextControlArrayRevision();
        return *slots_[i];
    }

    // Unloads a run-time element; the template cannot be unloaded.
    void unload(int i) {
        if (i == 0 || !exists(i)) fail("unload", i);
        slots_[i].reset();
        --loaded_;
        while (!slots_.back()) slots_.pop_back();
        revision_ = NextControlArrayRevision();
    }

    bool exists(int i) const {
        return i >= 0 && static_cast<size_t>(i) < slots_.size() && slots_[i] != nullptr;
    }

    // Number of loaded elements including the template.
    int count() const { return loaded_; }

    // Highest loaded index (0 when only the template is loaded).
    int ubound() const { return static_cast<int>(slots_.size()) - 1; }

    // Changes whenever an element is loaded or unloaded; no two arrays share one.
    std::uint64_t revision() const { return revision_; }

    T& operator[](int i) {
        if (!exists(i)) fail("access", i);
        return *slots_[i];
    }
    const T& operator[](int i) const {
        if (!exists(i)) fail("access", i);
        return *slots_[i];
    }

    // Unloads every run-time element, keeping the template.
    void unloadAll() {
        slots_.resize(1);
        loaded_ = 1;
        revision_ = NextControlArrayRevision();
    }

    // Every loaded element, the template first, in index order.
    template <typename F>
    void forEach(F&& f) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i]) f(static_cast<int>(i), *slots_[i]);
        }
    }

private:
    [[noreturn]] static void fail(const char* what, int i) {
        throw ControlArrayError(std::string("control array ") + what + ": element " +
                                std::to_string(i));
    }
    // Indexed by element; an unloaded index holds nothing. The last one is always loaded.
    std::vector<std::unique_ptr<T>> slots_;
    int loaded_ = 1;
    std::uint64_t revision_ = NextControlArrayRevision();
};
