/*
 * Turns the group name dialog's three confirmations into document edits. Each one runs through
 * run_, so the main window's command handling applies to it. selected_ is read when an answer
 * arrives, not when Listen is called, so the group it acts on is the one shown at that moment.
 */
#include "GroupNameAnswers.h"

#include "EmpathyDocument.h"
#include "FormAdditional.h"
#include "TableText.h"

GroupNameAnswers::GroupNameAnswers(QObject *parent, EmpathyDocument &document, RunCommand run,
                                   SelectedGroup selected)
    : QObject(parent), document_(document), run_(std::move(run)), selected_(std::move(selected))
{
}

void GroupNameAnswers::Listen(TForm2 *dialog)
{
    // Connecting the same dialog twice would carry out each answer twice, so a repeated call for
    // the dialog already held returns at once.
    if (dialog == nullptr || dialog_ == dialog)
        return;
    dialog_ = dialog;
    // An added group's undo shows again the group shown before; a deleted
    // one is the group shown now.
    connect(dialog, &TForm2::NameConfirmed, this, [this](const QString &name, std::optional<std::uint32_t> like) {
        run_([&] { document_.AddGroup(ToTable(name), selected_(), like); });
    });
    connect(dialog, &TForm2::RenameConfirmed, this, [this](const QString &name) {
        run_([&] {
            // With no group shown, a rename or a delete does nothing and reaches no document call.
            if (const auto group = selected_())
                document_.RenameGroup(*group, ToTable(name));
        });
    });
    connect(dialog, &TForm2::DeleteConfirmed, this, [this] {
        run_([&] {
            if (const auto group = selected_())
                document_.DeleteGroup(*group);
        });
    });
}
