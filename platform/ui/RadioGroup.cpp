/*
 * Keeps one radio button per item in an exclusive button group, with the item's position as its
 * id, so the group itself holds the selection. Changing the items or columns rebuilds the buttons
 * and checks the same position again if it still exists. Checking a button passes through the
 * group's idToggled to itemIndexChanged.
 */
#include "RadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace talqo::ui {

RadioGroup::RadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , m_buttons(new QButtonGroup(this))
    , m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(8, 4, 8, 4);
    m_layout->setSpacing(2);
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            Q_EMIT itemIndexChanged(id);
    });
}

void RadioGroup::setItems(const QStringList &items)
{
    m_items = items;
    rebuild();
}

void RadioGroup::setColumns(int columns)
{
    // rebuild() divides by this, so it stays at least 1.
    m_columns = qMax(1, columns);
    rebuild();
}

int RadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index == itemIndex())
        return;
    if (QAbstractButton *button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // No item: uncheck the current one without the group forcing one back on.
    const int previous = itemIndex();
    m_buttons->setExclusive(false);
    if (QAbstractButton *checked = m_buttons->checkedButton())
        checked->setChecked(false);
    m_buttons->setExclusive(true);
    // The toggle handler passes on checked buttons only, so the change to none is raised here.
    if (previous != -1)
        Q_EMIT itemIndexChanged(-1);
}

void RadioGroup::rebuild()
{
    const int kept = itemIndex();
    const auto buttons = m_buttons->buttons();
    for (QAbstractButton *button : buttons) {
        m_buttons->removeButton(button);
        delete button;
    }
    // Rounded up: 5 items in 2 columns give 3 rows, and item 3 starts the second column.
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new QRadioButton(m_items.at(i), this);
        m_buttons->addButton(button, i);
        m_layout->addWidget(button, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    if (QAbstractButton *button = m_buttons->button(kept)) {
        // The position has not changed, so the group must not report it.
        QSignalBlocker blocker(m_buttons);
        button->setChecked(true);
    }
}

} // namespace talqo::ui
