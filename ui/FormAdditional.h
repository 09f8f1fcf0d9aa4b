#pragma once
// The group name dialog: asks for the name of a new group, cleaning it while it
// is typed, or asks whether the selected group is to be deleted. Which of the
// two it does is told by the visibility of the name edit. It is shown and
// hidden, never destroyed, and the main window takes no input while it shows.
// It changes nothing itself: OK hides it and tells the answer, which the main
// window applies.

#include <QDialog>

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

    // Shows the dialog asking for the name of a new group.
    void AskNewName();
    // Shows the dialog asking whether the group named name is to be deleted.
    void AskDelete(const QString &name);

signals:
    // OK was pressed: a new group is to bear name (already cleaned).
    void NameConfirmed(const QString &name);
    // OK was pressed: the group asked about is to be deleted.
    void DeleteConfirmed();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    template <typename Handler>
    void Guarded(Handler &&handler);
};

// The process-wide group name dialog.
extern TForm2 *Form2;
