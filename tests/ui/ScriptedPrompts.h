#pragma once
// Answers the window's dialogs and questions from a script, and records what
// it was asked, so tests never block on a modal window.

#include "Prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <optional>

class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts() { Prompts::Install(this); }
    ~ScriptedPrompts() override { Prompts::Install(nullptr); }

    // The next file dialog returns this path; std::nullopt cancels it.
    std::deque<std::optional<QString>> files;
    std::deque<SaveChoice> saveChoices;
    std::deque<bool> replaceWithEmpty; // answers to that question; none: No
    bool endOnError = false;

    QStringList errors;
    QStringList dialogFolders; // InitialDir of every file dialog shown
    QStringList dialogFilters; // and its Filter
    QStringList dialogTitles;  // and its Title
    QStringList replaceQuestions; // the path of every such question
    int saveQuestions = 0;

    bool RunFileDialog(QWidget *, FileDialog &dialog) override
    {
        dialogFolders << dialog.InitialDir;
        dialogFilters << dialog.Filter;
        dialogTitles << dialog.Title;
        if (files.empty() || !files.front()) {
            if (!files.empty())
                files.pop_front();
            return false;
        }
        dialog.FileName = *files.front();
        files.pop_front();
        return true;
    }

    SaveChoice AskSaveChanges(QWidget *) override
    {
        ++saveQuestions;
        if (saveChoices.empty())
            return SaveChoice::Cancel;
        const SaveChoice choice = saveChoices.front();
        saveChoices.pop_front();
        return choice;
    }

    bool AskReplaceWithEmpty(QWidget *, const QString &path) override
    {
        replaceQuestions << path;
        if (replaceWithEmpty.empty())
            return false;
        const bool answer = replaceWithEmpty.front();
        replaceWithEmpty.pop_front();
        return answer;
    }

    // Like the real report: a modal box with its own event loop, which takes
    // the focus from the main window and runs whatever is queued. It closes
    // itself once it has been the active window for a few turns of its loop,
    // as a user reading it would.
    bool ReportError(QWidget *parent, const QString &message) override
    {
        errors << message;
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Varnoleth"), message, QMessageBox::Ok, parent);
        int activeTurns = 0, turns = 0;
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, &box, [&] {
            if (box.isActiveWindow())
                ++activeTurns;
            if (activeTurns >= 5 || ++turns >= 200)
                box.done(QMessageBox::Ok);
        });
        reader.start(5);
        box.exec();
        return endOnError;
    }
};
