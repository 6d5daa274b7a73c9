#pragma once
// A run-time control array: element 0 is the hidden design-time template, elements from 1
// are loaded and unloaded at run time. Indexes outside what is loaded are errors.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

class ControlArrayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <typename T>
class ControlArray {
public:
    // The template (element 0) is created with the array.
    ControlArray() : ControlArray(T{}) {}
    explicit ControlArray(T templateElement) {
        items_.emplace(0, std::make_unique<T>(std::move(templateElement)));
    }

    // Loads element i as a copy of the template; loading a loaded element is an error.
    T& load(int i) {
        if (i < 0) fail("load", i);
        if (exists(i)) fail("load (already loaded)", i);
        auto element = std::make_unique<T>(*items_.at(0));
        T& ref = *element;
        items_.emplace(i, std::move(element));
        return ref;
    }

    // Unloads a run-time element; the template cannot be unloaded.
    void unload(int i) {
        if (i == 0 || !exists(i)) fail("unload", i);
        items_.erase(i);
    }

    bool exists(int i) const { return items_.count(i) != 0; }

    // Number of loaded elements including the template.
    int count() const { return static_cast<int>(items_.size()); }

    // Highest loaded index (0 when only the template is loaded).
    int ubound() const { return items_.rbegin()->first; }

    T& operator[](int i) {
        auto it = items_.find(i);
        if (it == items_.end()) fail("access", i);
        return *it->second;
    }
    const T& operator[](int i) const {
        auto it = items_.find(i);
        if (it == items_.end()) fail("access", i);
        return *it->second;
    }

    // Unloads every run-time element, keeping the template.
    void unloadAll() {
        auto keep = std::move(items_.at(0));
        items_.clear();
        items_.emplace(0, std::move(keep));
    }

    template <typename F>
    void forEach(F&& f) {
        for (auto& [index, element] : items_) f(index, *element);
    }

private:
    [[noreturn]] static void fail(const char* what, int i) {
        throw ControlArrayError(std::string("control array ") + what + ": element " +
                                std::to_string(i));
    }
    std::map<int, std::unique_ptr<T>> items_;
};
