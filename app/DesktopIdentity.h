#pragma once
// How the desktop shows the editor: its icon, and the desktop entry its
// windows belong to.

namespace varnoleth {

// Sets the application's window icon and desktop entry; call once the
// application object exists.
void ApplyDesktopIdentity();

} // namespace varnoleth
