#pragma once
// What the editor shows, for scripts that drive the real program as a user
// does (tests/ui/real_window_test.sh, scripts/screenshot.sh). Keys and clicks
// sent to an X server reach the program some time later, on a loaded machine
// much later; a script that waits a fixed time before its next step tests the
// machine's load. With the probe, it waits for what the last step must show.
//
// With VARNOLETH_STATE_PROBE=FILE in the environment, each time the event
// loop has nothing left to do (a modal box's loop too), the program writes
// what it shows into FILE, whole (a reader never sees half of it), when that
// differs from what it wrote last:
//   active: the caption of the active window
//   windows: the captions of the visible windows, one "|" between two
//   focus: the class and object name of the widget that has the keyboard
//   text: the text of that widget, where it is a line of text (an open cell
//         editor, the group box, a dialog's file name)
//   cell: row,column of the current cell of the grid or matrix that has the
//         keyboard, or of the one whose cell editor has it; -1,-1 for none
//   editing: yes while a cell editor has the keyboard, no otherwise
//   scroll: the largest values of that view's scroll bars, across,down (0,0:
//           the whole of it in view)
// Without the variable nothing is installed and nothing is written.

class QObject;

// Installs the probe when the environment asks for one.
void InstallStateProbe(QObject *parent);
