#pragma once

#include "Variant.h"

#include <QComboBox>
#include <QPointer>

#include "DataSource.h"
#include "Query.h" // DataSource.h hands out its query by a pointer that needs the whole class

namespace talqo::ui {

class QueryTableModel;

// A data-aware lookup combo box: its list is the rows of the query a data source carries, shown by
// the list field; its value is the key field of the chosen row. The chosen row is the query's
// current row: setting the key positions the query on the first row with that key, and choosing a
// row (from the list, with the arrow keys or by typing its first letters) moves the query there.
//
// Keyboard first: typing selects the row whose text starts with what was typed, F4 or Alt+Down
// opens the list, Enter in the list picks, Esc closes it without picking. closeUp() is raised each
// time the list closes, once the picked row (if any) has become the current one: it is
// delivered from the event loop right after the key or click that closed the list.
class LookupComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget *parent = nullptr);

    data::DataSource *listSource() const;
    void setListSource(data::DataSource *source);
    data::Query *listQuery() const;

    const QString &keyField() const { return m_keyField; }
    void setKeyField(const QString &name);
    const QString &listField() const { return m_listField; }
    void setListField(const QString &name);

    // The key of the chosen row; Null when no row is chosen.
    const data::Variant &keyValue() const { return m_keyValue; }
    // Chooses the first row whose key field equals the value (converted to the field's type) and
    // moves the query there; with no such row (or a closed query) nothing is chosen and the box
    // is empty. The key is kept and sought again whenever the list's query re-opens.
    void setKeyValue(const data::Variant &value);

    // The list field's text of the chosen row; empty when none is chosen.
    QString text() const;

    void hidePopup() override;

Q_SIGNALS:
    // The chosen row changed, by the user or by setKeyValue.
    void keyValueChanged();
    void closeUp();

private:
    // The row of the first list entry with the key (the query moves there); -1 when none.
    int seek(const data::Variant &key);
    void choose(int row);
    void listReset();
    void indexChanged(int index);

    QueryTableModel *m_model;
    QString m_keyField;
    QString m_listField;
    data::Variant m_keyValue;
    bool m_choosing = false;
};

} // namespace talqo::ui
