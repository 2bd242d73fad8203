#pragma once
// Start-up of the Qt side of the platform layer.  Call once the QApplication
// exists: it puts the Qt message boxes in place and keeps numbers out of the
// locale (Qt sets the C library's locale from the environment on start).
namespace kv {
void InstallQtPlatform();

// Text crossing into Qt: model text is bytes, taken as UTF-8 where valid, else
// as Latin-1.
}
#include <QString>
namespace kv {
QString ToQt(const char* text);
}
