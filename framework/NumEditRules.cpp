/*
 * Decides what a typed key does to a numeric edit's text and converts between text and number,
 * without touching a widget. A key goes first through keyPress, which may change the state itself
 * and returns the key still to be applied; a non-null key then goes to editBox, or to the real
 * control, which does the insertion or deletion. keyPress relies on value() to learn the sign of
 * the current text. The separators given to the constructor decide how text is read, while the
 * format functions take theirs as an argument.
 */
#include "NumEditRules.h"

#include <QRegularExpression>

namespace talqo::framework {

namespace {
// Control codes such as Backspace (8) and Ctrl+V (22) lie below the space character and insert
// nothing themselves.
bool isTypedCharacter(QChar key)
{
    return key.unicode() >= u' ';
}
} // namespace

NumEditRules::NumEditRules(int decimals, NumberSeparators separators, const QString &placeholder)
    : m_decimals(decimals)
    , m_separators(separators)
    , m_placeholder(placeholder)
{
}

NumEditRules::Outcome NumEditRules::keyPress(State &s, QChar key) const
{
    const QChar decimal = m_separators.decimal;
    const QChar minus = QLatin1Char('-');

    // 1. Filter.
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = decimal;
    const char16_t k = key.unicode();
    const bool accepted = k == CtrlC || k == Backspace || k == CtrlV || k == CtrlX || key == decimal
            || key == minus || (k >= u'0' && k <= u'9');
    // A character typed before the minus would give text such as "5-12". The minus itself is let
    // through, because step 2 toggles the sign instead of inserting it.
    const bool inFrontOfMinus = key != minus && value(s.text) < 0 && s.selStart == 0 && s.selLength == 0;
    const bool noDecimals = key == decimal && m_decimals == 0;
    if (!accepted || inFrontOfMinus || noDecimals)
        return {QChar(), true};

    // 2. Minus sign: toggles the sign, the caret staying at the same digit.
    if (key == minus) {
        // An empty text also counts as all selected (0 == 0), so a minus can start a new number.
        if (s.allSelected())
            return {key, false};
        const double current = value(s.text);
        const qsizetype before = s.text.size();
        if (current > 0)
            s.text.prepend(minus);
        else if (current < 0)
            s.text.remove(0, 1);
        // The caret moves with the text: in "12,5" at 2, the minus gives "-12,5" with the caret at
        // 3. A value of zero keeps its text, and the key is dropped without a beep.
        s.selStart = qMax(0, s.selStart + int(s.text.size() - before));
        s.selLength = 0;
        return {QChar(), false};
    }

    // 3. Decimal separator: jumps behind an existing one, or cuts what would be too many decimals.
    if (key == decimal) {
        const qsizetype existing = s.text.indexOf(decimal);
        if (existing >= 0 && !s.allSelected()) {
            s.selStart = int(existing) + 1;
            s.selLength = 0;
            return {QChar(), false};
        }
        // With two decimals and the caret at 1 in "1234", three digits would follow the separator.
        // The text is cut to "123", and inserting the key then gives "1,23".
        if (!s.allSelected() && s.text.size() - s.selStart > m_decimals) {
            s.text.truncate(s.selStart + m_decimals);
            s.selLength = 0;
        }
    }

    // 4. Decimal limit: a digit typed among full decimals takes the place of the last one. Keys that
    // type nothing (Backspace, Ctrl+C/V/X) pass untouched, so that copying never loses a digit.
    const qsizetype separator = s.text.indexOf(decimal);
    if (separator >= 0 && isTypedCharacter(key) && s.selStart >= separator + 1 && s.selLength == 0
        && s.text.size() - (separator + 1) >= m_decimals) {
        // At the end of the text there is no later digit to give up, so the key is refused.
        // Elsewhere "1,25" with the caret at 2 loses its 5, and typing 7 gives "1,72".
        if (s.selStart == s.text.size())
            return {QChar(), true};
        s.text.chop(1);
    }
    return {key, false};
}

void NumEditRules::editBox(State &s, QChar key)
{
    switch (key.unicode()) {
    case CtrlC:
    case CtrlV:
        return;
    case CtrlX:
        s.text.remove(s.selStart, s.selLength);
        s.selLength = 0;
        return;
    case Backspace:
        if (s.selLength > 0) {
            s.text.remove(s.selStart, s.selLength);
        } else if (s.selStart > 0) {
            s.text.remove(s.selStart - 1, 1);
            --s.selStart;
        }
        s.selLength = 0;
        return;
    default:
        s.text.replace(s.selStart, s.selLength, key);
        ++s.selStart;
        s.selLength = 0;
    }
}

double NumEditRules::value(const QString &text) const
{
    if (!m_placeholder.isEmpty() && text == m_placeholder)
        return 0;
    QString collected = QStringLiteral("0");
    bool separatorSeen = false;
    for (const QChar c : text) {
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            collected += c;
        } else if (c == m_separators.decimal && !separatorSeen) {
            collected += QLatin1Char('.');
            separatorSeen = true;
        }
    }
    const double number = collected.toDouble();
    if (collected != QLatin1String("0") && text.startsWith(QLatin1Char('-')))
        return -number;
    return number;
}

QString NumEditRules::formatFixed(double value, int decimals, NumberSeparators separators)
{
    QString text = QString::number(value, 'f', qBound(0, decimals, 255));
    // A value that rounds to zero is written without a sign.
    if (text.startsWith(QLatin1Char('-')) && !text.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        text.remove(0, 1);
    text.replace(QLatin1Char('.'), separators.decimal);
    return text;
}

QString NumEditRules::formatNumber(double value, int decimals, NumberSeparators separators)
{
    QString text = formatFixed(value, decimals, separators);
    const qsizetype sign = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype end = text.indexOf(separators.decimal);
    if (end < 0)
        end = text.size();
    // Inserts from right to left, so the positions still to come do not shift. "-1234567,89" gets
    // separators at 5 and then 2, giving "-1.234.567,89"; stopping above the sign keeps "-123"
    // from becoming "-.123".
    for (qsizetype i = end - 3; i > sign; i -= 3)
        text.insert(i, separators.thousands);
    return text;
}

} // namespace talqo::framework
