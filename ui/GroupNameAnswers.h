#pragma once
// The group name dialog's answers, carried out by the document: a new group
// (like another, when one was chosen), the group shown renamed, the group
// shown deleted. Each runs as a command of the main window, so that its
// errors are reported.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>

class EmpathyDocument;
class TForm2;

class GroupNameAnswers : public QObject {
public:
    // Runs a command as the main window does (open edits finished, errors reported).
    using RunCommand = std::function<void(const std::function<void()> &)>;
    // The group the main window shows, if any.
    using SelectedGroup = std::function<std::optional<std::uint32_t>()>;

    GroupNameAnswers(QObject *parent, EmpathyDocument &document, RunCommand run, SelectedGroup selected);

    // Listens to dialog's answers (once for each dialog, however often it is asked).
    void Listen(TForm2 *dialog);

private:
    EmpathyDocument &document_;
    RunCommand run_;
    SelectedGroup selected_;
    QPointer<TForm2> dialog_;
};
