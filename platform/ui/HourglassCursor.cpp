/*
 * Pushes a wait cursor onto Qt's override stack and pops it, so scopes can nest.
 */
#include "HourglassCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace talqo::ui {

HourglassCursor::HourglassCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourglassCursor::~HourglassCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace talqo::ui
