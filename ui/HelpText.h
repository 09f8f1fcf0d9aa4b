#pragma once
// The Help page's texts: the reputation change formula with an example, and
// below it a short guide to what a modder looks for: the keys, the mirror
// option, Mass Edit, undo, the relations window and the findings; and the
// addresses its two links open.

#include <QString>

QString FormulaText();

// The keys as the window's shortcuts name them on this platform ("Ctrl+O").
struct HelpKeys {
    QString load, save, undo, redo, help, relations, close, rename, labels;
};
QString GuideText(const HelpKeys &keys);

// The program's documentation: the README installed in its documentation
// folder when it is there, else the copy beside the program in the build tree,
// else the project's own README in a folder above the program (a build not
// installed, inside or beside the checkout); of the running program, or of a
// program in programDir.
QString DocumentationUrl();
QString DocumentationUrl(const QString &programDir);
// The toolkit's web site.
QString ToolkitUrl();
