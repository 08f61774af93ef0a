// The module's start-up at load. This file is linked last into the library (see CMakeLists.txt),
// so that its initializer runs after those of every part linked before it: the start-up creates
// objects whose code may rely on their files' statics.

#include "ModuleLifecycle.h"

#include <QApplication>

namespace {
// Every program that loads the module creates its QApplication first; without one the start-up
// waits for DBSync.
struct StartUpAtLoad
{
    StartUpAtLoad()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            talqo::module::ModuleLifecycle::startUp();
    }
};
const StartUpAtLoad startUpAtLoad;
} // namespace
