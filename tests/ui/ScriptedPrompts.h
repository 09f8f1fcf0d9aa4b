#pragma once
// Answers the window's dialogs and questions from a script, and records what
// it was asked, so tests never block on a modal window.

#include "Prompts.h"

#include <QStringList>

#include <deque>
#include <optional>

class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts() { Prompts::Install(this); }
    ~ScriptedPrompts() override { Prompts::Install(nullptr); }

    // The next file dialog returns this path; std::nullopt cancels it.
    std::deque<std::optional<QString>> files;
    std::deque<SaveChoice> saveChoices;
    bool endOnError = false;

    QStringList errors;
    QStringList dialogFolders; // InitialDir of every file dialog shown
    int saveQuestions = 0;

    bool RunFileDialog(QWidget *, FileDialog &dialog) override
    {
        dialogFolders << dialog.InitialDir;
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

    bool ReportError(QWidget *, const QString &message) override
    {
        errors << message;
        return endOnError;
    }
};
