#pragma once
// The main window's Help page: the formula with its example, the guide to the
// keys and the pages under it, the credit line and the two links, one under
// the other as wide as the page allows. The labels keep room for a scroll bar,
// which the page shows when the window is too short for them, so that every
// line and link stays reachable.

#include "HelpText.h"

#include <QString>

namespace Ui {
class FormMain;
}

// Fills the page; keys are the shortcuts as the window names them.
void FillHelpPage(Ui::FormMain &ui, const HelpKeys &keys);
// Lays the page out for a window windowWidth pixels wide.
void LayOutHelpPage(Ui::FormMain &ui, int windowWidth);
// Opens the address of one of the page's links. Where nothing on the system
// opens it (no web browser, no viewer for the README), the page says so under
// the links, with the address to copy, instead of standard error alone.
void OpenHelpLink(Ui::FormMain &ui, const QString &address);
