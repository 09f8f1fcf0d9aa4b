#pragma once
// How a typed text finds a group by its label: the label itself, or any of
// its words, begins with the text, without regard to case ("navy" and "van"
// find "Vanir Navy"). The group box and the relations window's filter find
// groups alike.

#include <QString>
#include <QStringList>

// The lowered label from each of its words on, and the whole label lowered
// where it begins with a blank or a sign: what typed text is matched against.
QStringList LabelWords(const QString &label);

// Whether one of words (LabelWords) begins with typed, case ignored.
bool AnyLabelWordBegins(const QStringList &words, const QString &typed);
