/*
 * Both kinds of dialog go through one private method, which records the request in shown and then
 * hands out the oldest scripted answer. Queue answers before the code under test opens its
 * dialogs, since one queue serves open and save alike.
 */
#pragma once
// A file-dialog service for tests: answers come from a script ("" = cancelled), every dialog is
// recorded.

#include <QString>
#include <deque>
#include <vector>

#include "platform/window_services.h"

class ScriptedFileDialog : public filedlg::FileDialogService {
public:
    ScriptedFileDialog() { filedlg::setService(this); }
    ~ScriptedFileDialog() override { filedlg::setService(nullptr); }

    void answer(const QString& path) { answers_.push_back(path); }

    QString openFile(const QString& title, const QString&, const QString& filter) override {
        return next("open", title, filter, QString());
    }
    QString saveFile(const QString& title, const QString&, const QString& filter,
                     const QString& name) override {
        return next("save", title, filter, name);
    }

    struct Shown {
        QString kind;
        QString title;
        QString filter;
        QString name;  // the name a save dialog starts from
    };
    std::vector<Shown> shown;

private:
    QString next(const QString& kind, const QString& title, const QString& filter,
                 const QString& name) {
        shown.push_back({kind, title, filter, name});
        // With the script used up, a further dialog counts as cancelled. It is still recorded,
        // because the push above comes first.
        if (answers_.empty()) return {};
        QString path = answers_.front();
        answers_.pop_front();
        return path;
    }
    std::deque<QString> answers_;
};
