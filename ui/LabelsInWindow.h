#pragma once
// Where the main window shows the groups' labels: beside the names in the
// group box's list, and in the tooltips of the grids' key and group columns
// (too narrow for a label). The names themselves stay as they are in the box's
// text and the cells.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class CompletingComboBox;
class NoticeLine;
class QWidget;
class ShownLabels;
namespace Ui {
class FormMain;
}

// The labels of the groups listed in box, entry k being group indexTable[k].
void LabelGroupList(CompletingComboBox &box, const ShownLabels &labels, const std::vector<std::uint32_t> &indexTable);

// The grids' key and group cells tell "name — label" as their tooltip; read
// when shown, from the list as it is then. indexTable must outlive the grids.
void TipGroupKeys(Ui::FormMain &ui, const ShownLabels &labels, const std::vector<std::uint32_t> &indexTable);

// Tells under the grid, in one line, the lines of the labels file that were
// not used; nothing when all were.
void TellLabelProblems(const ShownLabels &labels, NoticeLine &notice);

// The labels file of the last run, if any; one that cannot be read any more
// is told under the grid, not reported.
void RestoreLabels(ShownLabels &labels, NoticeLine &notice);

// The "Load Labels File" dialog, starting in the folder of the labels file
// in use, else in folder. The file chosen, or an empty text.
QString ChooseLabelsFile(QWidget *parent, const ShownLabels &labels, const QString &folder);

// The tooltip of "Labels…": what it is for, or the file the labels come from.
QString LabelsButtonTip(const ShownLabels &labels);
