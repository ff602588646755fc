#pragma once

class QApplication;

namespace hexquill {

// Gives the application its title, icon and version, makes the forms' font
// available where the system lacks it, and puts Qt's own dialog texts into
// Japanese to match the rest of the interface. A file-size limit no longer
// ends the process: writes past it fail instead.
void PrepareApplication(QApplication& application);

// The application's name and version alone, for answers without a window.
void NameApplication();

}  // namespace hexquill
