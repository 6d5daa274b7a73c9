/*
 * Each event is logged before its handler, where it has one, runs, so the handler already sees it
 * counted; the component gets back a result the test can choose.
 */
#pragma once
// Records the component's events; a handler may run inside each.

#include <functional>
#include <vector>

#include "platform/parlex_api.h"

struct RecordingSink : parlex::ClsParlexEvents {
    com::HResult ActiveteDocument(int16_t& Index) override {
        documents.push_back(Index);
        if (onDocument) onDocument(Index);
        return result;
    }
    com::HResult VxTabAreaOK() override {
        ++ok;
        if (onOk) onOk();
        return result;
    }
    com::HResult VxTabAreaRefresh() override {
        ++refresh;
        return result;
    }

    std::vector<int16_t> documents;
    int ok = 0;
    int refresh = 0;
    // Returned from all three events, success unless a test changes it.
    com::HResult result = com::kOk;
    std::function<void(int16_t&)> onDocument;
    std::function<void()> onOk;
};
