#pragma once
// An editable combo box with the list position and auto-completion the group
// selector relies on.
//
// Completion: when the user has typed a character and the caret stands at the
// end of the text, the first entry from the top whose text begins with the
// typed text, case ignored, completes it: the text becomes the entry's own text,
// the completed part is selected and the entry becomes the current one. When no
// entry begins so, the text stays as typed; the box then changes its current
// entry only to an entry the text equals exactly, and otherwise keeps the one it
// had, so the current entry is always the one last picked or completed. When
// the focus leaves the box, its text goes back to the current entry's.
//
// An entry can bear a label, a readable name shown beside its text in the
// list ("vn_navy_grp — Vanir Navy"); the box's text stays the entry's own.
// When no entry's text begins with the typed text, the entry with a word of
// its label (or the label itself) beginning so becomes the current one, and
// the text stays as typed until Return or leaving the box puts the entry's
// own text in its place. When several entries' labels have such a word, the
// list drops down showing those alone, none of them picked: the user picks
// one (a click, or the arrows and Return), or types on to tell them apart.
//
// Changed() is raised when the user picks an entry, or when an edit of the text
// makes another entry current; never when the program sets the list position.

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
    // Appends an entry, or removes the one at position; the current entry is
    // then the program's to set.
    void AddEntry(const QString &text);
    void RemoveEntry(int position);
    // The readable name shown beside the entry at position; empty: none.
    void SetEntryLabel(int position, const QString &label);
    QString EntryLabel(int position) const;

    // Closes the list; one showing the entries a label's word found shows
    // every entry again.
    void hidePopup() override;

signals:
    void Changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Keys reach the box itself (its line edit has the box as focus proxy),
    // which hands them to the line edit directly: they are seen here.
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void TextEdited(const QString &text);
    // The entries whose label, or a word of it, begins with text (case ignored).
    QList<int> EntriesByLabel(const QString &text) const;
    // Drops the list down with these entries alone in it.
    void ListOnly(const QList<int> &entries);
    // The list as wide as its widest entry with its label.
    void FitListWidth();

    bool typedCharacter_ = false; // the key being handled inserts a character
    int labelledWidth_ = 0;       // of the widest entry shown with its label
    bool listingFound_ = false;   // the list shows the entries a label's word found
};
