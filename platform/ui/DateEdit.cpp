/*
 * Turns the masked text into a date once editing ends: commit() judges the text, parse() reads it,
 * and setDate() stores the result and emits dateChanged when it differs from the last one.
 */
#include "DateEdit.h"

namespace talqo::ui {

DateEdit::DateEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // Digits optional, so that partial and empty text still ends editing and can be judged.
    setInputMask(QStringLiteral("00/00/0000;_"));
    connect(this, &QLineEdit::editingFinished, this, &DateEdit::commit);
}

void DateEdit::setDate(const QDate &date)
{
    const QDate valid = date.isValid() ? date : QDate();
    // The box is rewritten even when the date is unchanged, so that rejected text gives way to the
    // last date.
    setText(format(valid));
    if (valid != m_date) {
        m_date = valid;
        Q_EMIT dateChanged(m_date);
    }
}

QDate DateEdit::parse(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QString DateEdit::format(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void DateEdit::commit()
{
    if (textIsBlank()) {
        setDate(QDate());
        return;
    }
    const QDate typed = parse(text());
    setDate(typed.isValid() ? typed : m_date);
}

bool DateEdit::textIsBlank() const
{
    // The mask's slashes belong to text(), so an untouched box reads "//" and not an empty string;
    // only digits count.
    for (const QChar c : text()) {
        if (c.isDigit())
            return false;
    }
    return true;
}

} // namespace talqo::ui
