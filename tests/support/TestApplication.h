#pragma once
// The one QApplication of a test program, created on first use and never
// destroyed: Qt's own statics, and the input devices QTest registers, may be
// gone by the time the exit handlers run.

#include <QApplication>
#include <cstdlib>

namespace qm::test {

enum class Display {
    Offscreen,  // as ctest sets it
    RealX,      // the X server xvfb-run started: the real clipboard
};

inline QApplication& application(Display display = Display::Offscreen) {
    static int argc = 1;
    static char name[] = "quillmere_test";
    static char* argv[] = {name, nullptr};
    if (display == Display::RealX && !QApplication::instance()) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace qm::test
