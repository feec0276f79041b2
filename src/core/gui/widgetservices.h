// What the widget layer gives the widget-free core: the real boxes behind
// the dialog seams and the installed fonts for the defaults.
#pragma once

// Called once a QApplication exists, before the settings are defaulted.
void InstallWidgetServices();
