#pragma once

#include <QDate>
#include <QLineEdit>

namespace talqo::ui {

// A date typed as dd/mm/yyyy through an input mask; it may be empty (a null date).
// Text that is not a whole valid date when editing ends goes back to the last valid date.
class DateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // The committed date: null when the box is empty.
    QDate date() const { return m_date; }
    void setDate(const QDate &date);
    bool isEmpty() const { return m_date.isNull(); }

    // Reads dd/mm/yyyy; a null date for an empty, partial or impossible text.
    static QDate parse(const QString &text);
    static QString format(const QDate &date);

Q_SIGNALS:
    void dateChanged(const QDate &date);

private:
    void commit();
    // True when no digit has been typed: the box counts as empty.
    bool textIsBlank() const;

    QDate m_date;
};

} // namespace talqo::ui
