/*
 * Turns a label into the lowered texts that a typed prefix is matched against, then tests typed
 * text against them with case ignored.
 */
#include "LabelWords.h"

#include <algorithm>

QStringList LabelWords(const QString &label)
{
    QStringList words;
    const QString lowered = label.toLower();
    for (qsizetype i = 0; i < lowered.size(); ++i) {
        if (lowered[i].isLetterOrNumber() && (i == 0 || !lowered[i - 1].isLetterOrNumber()))
            words.append(lowered.mid(i));
    }
    // "-Navy" gives only "navy" from its letters, so "-navy" goes in front; "Vanir Navy" already
    // starts with its whole self and gets nothing added.
    if (!lowered.isEmpty() && (words.isEmpty() || words.front().size() != lowered.size()))
        words.prepend(lowered); // the label itself, from a blank or a sign on
    return words;
}

bool AnyLabelWordBegins(const QStringList &words, const QString &typed)
{
    const QString lowered = typed.toLower();
    return !lowered.isEmpty() &&
           std::any_of(words.begin(), words.end(), [&](const QString &word) { return word.startsWith(lowered); });
}
