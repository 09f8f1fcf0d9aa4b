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
class ShownLabels;
namespace Ui {
class FormMain;
}

// The labels of the groups listed in box, entry k being group indexTable[k].
void LabelGroupList(CompletingComboBox &box, const ShownLabels &labels, const std::vector<std::uint32_t> &indexTable);

// The grids' key and group cells tell "name — label" as their tooltip; read
// when shown, from the list as it is then. indexTable must outlive the grids.
void TipGroupKeys(Ui::FormMain &ui, const ShownLabels &labels, const std::vector<std::uint32_t> &indexTable);

// One line telling the lines of the labels file that were not used, or an
// empty text.
QString LabelProblemsNotice(const QString &fileName, const QStringList &problems);
