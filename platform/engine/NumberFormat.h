#pragma once

#include "DecimalNumber.h"

#include <QString>
#include <QVector>

namespace talqo::engine {

// An Oracle number format model ('00', '09', '999G990D00', 'FM990.00', 'S999', '999MI', '9.99EEEE',
// 'TM') read once, then used to write numbers (TO_CHAR) and to read text (TO_NUMBER).
// Without FM the text is as wide as the model plus a sign position: TO_CHAR(5, '00') is ' 05',
// TO_CHAR(-5, '00') is '-05'; the sign sits just before the first digit.
class NumberFormat
{
public:
    // Throws EngineError ORA-01481 when the model is not a number format.
    explicit NumberFormat(const QString &model);

    // True when a model is meant for numbers: it holds the digit elements 0 or 9 (or is 'TM').
    static bool isNumberModel(const QString &model);

    // decimal and group are the session's characters, used by the D and G elements.
    QString format(const DecimalNumber &value, QChar decimal, QChar group) const;
    // Throws EngineError ORA-01722 when the text does not fit the model.
    DecimalNumber parse(const QString &text, QChar decimal, QChar group) const;

private:
    enum class Sign { Default, LeadingS, TrailingS, TrailingMI, Brackets };
    enum class Element { Nine, Zero, Group, GroupNls };

    QString formatFixed(const DecimalNumber &value, QChar decimal, QChar group) const;
    QString formatScientific(const DecimalNumber &value, QChar decimal) const;
    QString placeSign(const QString &body, bool negative) const;
    QString overflow() const;
    int integerSlots() const;

    QVector<Element> m_integer; // digit and group elements before the decimal element
    QVector<Element> m_fraction; // Nine or Zero after it
    bool m_hasDecimal = false;
    bool m_nlsDecimal = false; // D rather than '.'
    bool m_fillMode = false; // FM
    bool m_blankZero = false; // B
    bool m_dollar = false;
    bool m_scientific = false; // EEEE
    bool m_textMinimum = false; // TM
    Sign m_sign = Sign::Default;
};

} // namespace talqo::engine
