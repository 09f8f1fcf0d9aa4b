#pragma once
// The group name dialog: asks for the name of a new group and the group it is
// to act like ("Copy from:", "(none)" by default), or for a group's new name,
// cleaning the name while it is typed; or asks whether the selected group is
// to be deleted. It is shown and hidden, never destroyed, and the main window
// takes no input while it shows. It changes nothing itself: OK hides it and
// tells the answer, which the main window applies.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>

namespace Ui {
class FormAdditional;
}

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    Ui::FormAdditional *ui;

    void FormShow();
    void FormHide();
    void in_nameChange();
    void in_nameEditingDone();
    void btn_okClick();
    void btn_cancelClick();

    // What the dialog asks for.
    enum class Purpose { Add, Rename, Delete };
    Purpose Asking() const { return purpose_; }

    // Shows the dialog asking for the name of a new group, and offering the
    // named groups of the table to copy from, each shown with labelOf's
    // readable name when it gives one.
    void AskNewName(const std::function<QString(std::uint32_t group)> &labelOf = {});
    // Shows the dialog asking for a new name of the group named name, which
    // stands in the edit, selected; group: its index, which may change the
    // case of its own name.
    void AskRename(const QString &name, std::optional<std::uint32_t> group = std::nullopt);
    // Shows the dialog asking whether the group named name is to be deleted.
    void AskDelete(const QString &name);

signals:
    // OK was pressed: a new group is to bear name (already cleaned), acting
    // like the group like when one was chosen.
    void NameConfirmed(const QString &name, std::optional<std::uint32_t> like);
    // OK was pressed: the group asked about is to bear name (already cleaned).
    void RenameConfirmed(const QString &name);
    // OK was pressed: the group asked about is to be deleted.
    void DeleteConfirmed();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    template <typename Handler>
    void Guarded(Handler &&handler);
    // The name edit and the label before it, for adding and renaming.
    void ShowNameEdit(const QString &caption);
    // The "Copy from:" row shows only for adding; the dialog is as tall as
    // what it shows.
    void ShowLikeRow(bool shown);
    // The caption of OK while the name is free.
    QString FreeCaption() const;

    Purpose purpose_ = Purpose::Add;
    QString typedName_; // what was typed for a new group, kept while a rename was asked
    std::optional<std::uint32_t> renamed_; // the group a rename is asked for
};

// The process-wide group name dialog.
extern TForm2 *Form2;
