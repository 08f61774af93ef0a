#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

namespace talqo::ui {

// A captioned group of radio buttons, one per item, of which at most one is checked.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit RadioGroup(QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    QStringList items() const { return m_items; }
    // Items are laid out in this many columns, filled column by column.
    void setColumns(int columns);

    // The checked item, or -1 for none.
    int itemIndex() const;
    void setItemIndex(int index);

Q_SIGNALS:
    // Raised when the checked item changes, by a user's click or from code.
    void itemIndexChanged(int index);

private:
    void rebuild();

    QStringList m_items;
    int m_columns = 1;
    QButtonGroup *m_buttons;
    QGridLayout *m_layout;
};

} // namespace talqo::ui
