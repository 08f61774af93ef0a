#include "LookupComboBox.h"

#include "DataSource.h"
#include "Field.h"
#include "Query.h"
#include "QueryTableModel.h"

namespace talqo::ui {

LookupComboBox::LookupComboBox(QWidget *parent)
    : QComboBox(parent), m_model(new QueryTableModel(this))
{
    setEditable(false);
    setModel(m_model);
    setModelColumn(0);
    setMaxVisibleItems(12);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The combo box's own reaction to a reset must not count as the user's choice.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_choosing = true; });
    connect(m_model, &QAbstractItemModel::modelReset, this, &LookupComboBox::listReset);
    connect(this, &QComboBox::currentIndexChanged, this, &LookupComboBox::indexChanged);
}

data::DataSource *LookupComboBox::listSource() const
{
    return m_model->dataSource();
}

void LookupComboBox::setListSource(data::DataSource *source)
{
    m_model->setDataSource(source);
}

data::Query *LookupComboBox::listQuery() const
{
    return m_model->query();
}

void LookupComboBox::setKeyField(const QString &name)
{
    m_keyField = name;
    listReset();
}

void LookupComboBox::setListField(const QString &name)
{
    m_listField = name;
    QueryTableModel::Column column;
    column.fieldName = name;
    m_model->setColumns({column});
}

QString LookupComboBox::text() const
{
    return currentIndex() < 0 ? QString() : QComboBox::currentText();
}

void LookupComboBox::choose(int row)
{
    m_choosing = true;
    setCurrentIndex(row);
    m_choosing = false;
}

int LookupComboBox::seek(const data::Variant &key)
{
    data::Query *q = listQuery();
    if (!q || !q->isActive() || key.isNull() || !q->findField(m_keyField))
        return -1;
    try {
        return q->locate(m_keyField, key) ? q->currentRow() : -1;
    } catch (const std::exception &) {
        return -1; // a key that is no value of the field's type matches no row
    }
}

void LookupComboBox::setKeyValue(const data::Variant &value)
{
    const int row = seek(value);
    choose(row);
    // The key as the list holds it (a number given as text reads as the field's number).
    m_keyValue = row >= 0 ? listQuery()->fieldByName(m_keyField)->value() : data::Variant();
    emit keyValueChanged();
}

void LookupComboBox::listReset()
{
    m_choosing = false;
    const data::Query *q = listQuery();
    if (!q || !q->isActive()) {
        choose(-1); // the key is kept for when the list opens again
        return;
    }
    const int row = seek(m_keyValue);
    choose(row);
    m_keyValue = row >= 0 ? q->fieldByName(m_keyField)->value() : data::Variant();
}

void LookupComboBox::indexChanged(int index)
{
    if (m_choosing)
        return;
    data::Query *q = listQuery();
    if (!q || !q->isActive() || index < 0 || index >= q->recordCount()) {
        m_keyValue = data::Variant();
    } else {
        q->moveTo(index);
        const data::Field *key = q->findField(m_keyField);
        m_keyValue = key ? key->value() : data::Variant();
    }
    emit keyValueChanged();
}

void LookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // The list hides before it hands over the picked row, so the event waits for the pick.
    QMetaObject::invokeMethod(this, &LookupComboBox::closeUp, Qt::QueuedConnection);
}

} // namespace talqo::ui
