#pragma once
// The Help page's texts: the reputation change formula with an example, and
// below it a short guide to what a modder looks for: the keys, the mirror
// option, Mass Edit, undo, the relations window and the findings.

#include <QString>

QString FormulaText();

// The keys as the window's shortcuts name them on this platform ("Ctrl+O").
struct HelpKeys {
    QString load, save, undo, redo, help, relations, close;
};
QString GuideText(const HelpKeys &keys);
