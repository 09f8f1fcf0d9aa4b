#pragma once
// An editable combo box with the list position and auto-completion the group
// selector relies on.
//
// Completion: when the user has typed a character and the caret stands at the
// end of the text, the first entry from the top whose text begins with the
// typed text, case ignored, completes it: the text becomes the entry's own text,
// the completed part is selected and the entry becomes the current one. When no
// entry begins so, the text stays as typed and the box has a current entry only
// if the text equals one exactly.
//
// Changed() is raised when the user picks an entry or edits the text, never when
// the program sets the list position.

#include <QComboBox>

class CompletingComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CompletingComboBox(QWidget *parent = nullptr);

    // The current entry, or -1 when there is none.
    int ListPosition() const { return currentIndex(); }
    void SetListPosition(int position);
    // Removes all entries and empties the text.
    void ClearEntries();

signals:
    void Changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TextEdited(const QString &text);

    bool typedCharacter_ = false; // the last key pressed in the text inserts a character
};
