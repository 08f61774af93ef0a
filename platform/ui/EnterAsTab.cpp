/*
 * Decides what Enter does for a focused control and carries out the two moves that can replace its
 * ordinary meaning. targetOf() gives the decision, taking a control's declared target, kept as a
 * dynamic property, before a default by widget type. The caller then picks focusNextControl() or
 * moveToNextColumn(); nothing is kept here between calls.
 */
#include "EnterAsTab.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QVariant>

namespace talqo::ui {

namespace {
const char *const TargetProperty = "talqoEnterTarget";
}

EnterAsTab::Target EnterAsTab::targetOf(const QWidget *control)
{
    if (!control)
        return Target::NextControl;
    // A cell editor inside a grid follows the grid's rule.
    for (const QWidget *parent = control->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget()) {
        // The view is judged by the same function, so its declared target applies to its editors,
        // and one set on the editor itself is not read.
        if (qobject_cast<const QAbstractItemView *>(parent))
            return targetOf(parent);
    }
    const QVariant declared = control->property(TargetProperty);
    if (declared.isValid())
        return Target(declared.toInt());
    if (qobject_cast<const QPlainTextEdit *>(control) || qobject_cast<const QTextEdit *>(control)
        || qobject_cast<const QAbstractItemView *>(control))
        return Target::Ordinary;
    return Target::NextControl;
}

void EnterAsTab::setTarget(QWidget *control, Target target)
{
    control->setProperty(TargetProperty, int(target));
}

bool EnterAsTab::isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void EnterAsTab::focusNextControl(QWidget *window)
{
    // The window's own Tab handling is the one road for "next control".
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent() delivers before it returns, so an event on the stack is enough.
    QCoreApplication::sendEvent(window, &tab);
}

void EnterAsTab::moveToNextColumn(QAbstractItemView *grid)
{
    QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    const QModelIndex current = grid->currentIndex();
    const int columns = model->columnCount(current.parent());
    if (!current.isValid() || columns == 0)
        return;
    auto *table = qobject_cast<QTableView *>(grid);
    int column = current.column();
    // With three columns and the last current, the first step gives (2 + 1) % 3 = 0, and a hidden
    // column 0 leads on to 1. The step limit ends the search back at the current column when every
    // other one is hidden. Hidden columns are skipped only in a QTableView.
    for (int step = 0; step < columns; ++step) {
        column = (column + 1) % columns;
        if (!table || !table->isColumnHidden(column))
            break;
    }
    grid->setCurrentIndex(model->index(current.row(), column, current.parent()));
}

} // namespace talqo::ui
