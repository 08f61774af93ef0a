#include "NumberFormat.h"

#include "EngineError.h"
#include "NumberText.h"

namespace talqo::engine {

namespace {
[[noreturn]] void invalidModel()
{
    throw EngineError(1481, QStringLiteral("invalid number format model"));
}

[[noreturn]] void invalidNumber()
{
    throw EngineError(ErrorCode::InvalidNumber, QStringLiteral("invalid number"));
}

bool startsWith(const QString &upper, qsizetype at, QLatin1StringView word)
{
    return QStringView(upper).mid(at).startsWith(word);
}
} // namespace

NumberFormat::NumberFormat(const QString &model)
{
    const QString upper = model.trimmed().toUpper();
    qsizetype i = 0;
    // Prefix elements.
    for (;;) {
        if (startsWith(upper, i, QLatin1StringView("FM"))) {
            m_fillMode = true;
            i += 2;
        } else if (startsWith(upper, i, QLatin1StringView("TM"))) {
            m_textMinimum = true;
            i += 2;
            if (i < upper.size() && (upper[i] == u'9' || upper[i] == u'E'))
                ++i;
            if (i != upper.size())
                invalidModel();
            return;
        } else if (i < upper.size() && upper[i] == u'B') {
            m_blankZero = true;
            ++i;
        } else if (i < upper.size() && upper[i] == u'S' && m_sign == Sign::Default) {
            m_sign = Sign::LeadingS;
            ++i;
        } else if (i < upper.size() && upper[i] == u'$') {
            m_dollar = true;
            ++i;
        } else {
            break;
        }
    }
    // Digits, group and decimal elements.
    for (; i < upper.size(); ++i) {
        const QChar c = upper[i];
        if (c == u'9' || c == u'0') {
            (m_hasDecimal ? m_fraction : m_integer)
                    .append(c == u'9' ? Element::Nine : Element::Zero);
        } else if (c == u',' || c == u'G') {
            if (m_hasDecimal)
                invalidModel();
            m_integer.append(c == u',' ? Element::Group : Element::GroupNls);
        } else if (c == u'.' || c == u'D') {
            if (m_hasDecimal)
                invalidModel();
            m_hasDecimal = true;
            m_nlsDecimal = c == u'D';
        } else if (c == u'$') {
            m_dollar = true;
        } else if (c == u'B') {
            m_blankZero = true;
        } else {
            break;
        }
    }
    if (startsWith(upper, i, QLatin1StringView("EEEE"))) {
        m_scientific = true;
        i += 4;
    }
    // Suffix: a trailing sign.
    if (m_sign == Sign::Default) {
        if (startsWith(upper, i, QLatin1StringView("MI"))) {
            m_sign = Sign::TrailingMI;
            i += 2;
        } else if (startsWith(upper, i, QLatin1StringView("PR"))) {
            m_sign = Sign::Brackets;
            i += 2;
        } else if (i < upper.size() && upper[i] == u'S') {
            m_sign = Sign::TrailingS;
            ++i;
        }
    }
    const bool hasDigits = integerSlots() > 0 || !m_fraction.isEmpty();
    if (i != upper.size() || !hasDigits)
        invalidModel();
}

bool NumberFormat::isNumberModel(const QString &model)
{
    const QString upper = model.trimmed().toUpper();
    if (upper.startsWith(QLatin1StringView("TM")) || upper.startsWith(QLatin1StringView("FMTM")))
        return true;
    bool quoted = false;
    for (const QChar c : upper) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'0' || c == u'9'))
            return true;
    }
    return false;
}

int NumberFormat::integerSlots() const
{
    int slotCount = 0;
    for (Element e : m_integer)
        slotCount += e == Element::Nine || e == Element::Zero;
    return slotCount;
}

QString NumberFormat::format(const DecimalNumber &value, QChar decimal, QChar group) const
{
    if (m_textMinimum)
        return oracleNumberText(value.toDouble(), decimal);
    return m_scientific ? formatScientific(value, decimal) : formatFixed(value, decimal, group);
}

QString NumberFormat::formatFixed(const DecimalNumber &value, QChar decimal, QChar group) const
{
    const qsizetype fractionSlots = m_fraction.size();
    const DecimalNumber number = value.rounded(int(fractionSlots));
    if (m_blankZero && number.isZero())
        return m_fillMode ? QString() : QString(overflow().size(), QLatin1Char(' '));

    const QString whole = number.integerDigits();
    QString fraction = number.fractionDigits();
    fraction = fraction.leftJustified(fractionSlots, QLatin1Char('0'));
    const int slotCount = integerSlots();
    if (whole.size() > slotCount)
        return overflow();

    // A 0 element shows zeros from its position on; a zero value shows its integer zero when the
    // model has no decimals (TO_CHAR(0, '99') is '  0', TO_CHAR(0, '99.99') is '   .00').
    int firstZero = slotCount;
    int slot = 0;
    for (Element e : m_integer) {
        if (e == Element::Zero && firstZero == slotCount)
            firstZero = slot;
        slot += e == Element::Nine || e == Element::Zero;
    }
    const bool showZeroInteger = whole.isEmpty() && fractionSlots == 0;
    const qsizetype firstDigit = slotCount - whole.size();

    QString body;
    bool anyDigit = false;
    slot = 0;
    for (Element e : m_integer) {
        if (e == Element::Group || e == Element::GroupNls) {
            body += anyDigit ? (e == Element::Group ? QChar(u',') : group) : QChar(u' ');
            continue;
        }
        QChar c = u' ';
        if (slot >= firstDigit)
            c = whole[slot - firstDigit];
        else if (slot >= firstZero || (showZeroInteger && slot == slotCount - 1))
            c = u'0';
        anyDigit = anyDigit || c != u' ';
        body += c;
        ++slot;
    }
    if (m_hasDecimal)
        body += m_nlsDecimal ? decimal : QChar(u'.');
    qsizetype shown = fractionSlots;
    if (m_fillMode) {
        // FM drops trailing zeros that stand on 9 elements: TO_CHAR(1.5, 'FM9.99') is '1.5'.
        while (shown > 0 && m_fraction[shown - 1] == Element::Nine && fraction[shown - 1] == u'0')
            --shown;
    }
    body += fraction.left(shown);

    const QString text = placeSign(body, number.isNegative());
    return m_fillMode ? text.trimmed() : text;
}

QString NumberFormat::formatScientific(const DecimalNumber &value, QChar decimal) const
{
    const int fractionSlots = int(m_fraction.size());
    DecimalNumber number = value.rounded(fractionSlots - value.exponent());
    const int power = number.isZero() ? 0 : number.exponent();
    QString digits = QString::fromLatin1(number.significantDigits());
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    digits = digits.leftJustified(1 + fractionSlots, QLatin1Char('0'));

    // The server leaves a blank for each integer element before the one digit it writes.
    QString body(integerSlots(), QLatin1Char(' '));
    body += digits[0];
    if (m_hasDecimal)
        body += (m_nlsDecimal ? decimal : QChar(u'.')) + digits.mid(1, fractionSlots);
    body += power < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    body += QStringLiteral("%1").arg(qAbs(power), 2, 10, QLatin1Char('0'));
    const QString text = placeSign(body, number.isNegative());
    return m_fillMode ? text.trimmed() : text;
}

// The sign (and the currency symbol) stand just before the first digit, or after the last.
QString NumberFormat::placeSign(const QString &body, bool negative) const
{
    qsizetype lead = 0;
    while (lead < body.size() && body[lead] == u' ')
        ++lead;
    const QString blanks = body.left(lead);
    const QString digits = (m_dollar ? QStringLiteral("$") : QString()) + body.mid(lead);
    switch (m_sign) {
    case Sign::Default:
        return blanks + (negative ? u'-' : u' ') + digits;
    case Sign::LeadingS:
        return blanks + (negative ? u'-' : u'+') + digits;
    case Sign::TrailingS:
        return blanks + digits + (negative ? u'-' : u'+');
    case Sign::TrailingMI:
        return blanks + digits + (negative ? u'-' : u' ');
    case Sign::Brackets:
        return negative ? blanks + u'<' + digits + u'>' : u' ' + blanks + digits + u' ';
    }
    return blanks + digits;
}

// A number too wide for the model: the model's width in '#'.
QString NumberFormat::overflow() const
{
    qsizetype width = m_integer.size() + (m_hasDecimal ? 1 : 0) + m_fraction.size();
    width += m_dollar ? 1 : 0;
    width += m_sign == Sign::Brackets ? 2 : 1;
    if (m_scientific)
        width += 5;
    return QString(width, QLatin1Char('#'));
}

DecimalNumber NumberFormat::parse(const QString &text, QChar decimal, QChar group) const
{
    QString s = text.trimmed();
    if (m_textMinimum) {
        if (auto number = DecimalNumber::parse(s, decimal))
            return *number;
        invalidNumber();
    }
    bool negative = false;
    auto takeLeadingSign = [&] {
        if (s.startsWith(u'-') || s.startsWith(u'+')) {
            negative = s[0] == u'-';
            s.remove(0, 1);
        }
    };
    auto takeTrailingSign = [&] {
        if (s.endsWith(u'-') || s.endsWith(u'+')) {
            negative = s.back() == u'-';
            s.chop(1);
        }
    };
    switch (m_sign) {
    case Sign::Default:
    case Sign::LeadingS:
        takeLeadingSign();
        break;
    case Sign::TrailingS:
    case Sign::TrailingMI:
        takeTrailingSign();
        break;
    case Sign::Brackets:
        if (s.startsWith(u'<') && s.endsWith(u'>')) {
            negative = true;
            s = s.mid(1, s.size() - 2);
        }
        break;
    }
    if (m_dollar && s.startsWith(u'$'))
        s.remove(0, 1);

    const QChar decimalChar = m_nlsDecimal ? decimal : QChar(u'.');
    if (m_scientific) {
        auto number = DecimalNumber::parse(s, decimalChar);
        if (!number)
            invalidNumber();
        return negative ? number->negated() : *number;
    }
    QString whole = s;
    QString fraction;
    const qsizetype point = m_hasDecimal ? s.indexOf(decimalChar) : -1;
    if (point >= 0) {
        whole = s.left(point);
        fraction = s.mid(point + 1);
    }
    QString digits;
    for (const QChar c : std::as_const(whole)) {
        const bool groupChar = (c == u',' && m_integer.contains(Element::Group))
                || (c == group && m_integer.contains(Element::GroupNls));
        if (groupChar && !digits.isEmpty())
            continue;
        if (c < u'0' || c > u'9')
            invalidNumber();
        digits += c;
    }
    for (const QChar c : std::as_const(fraction)) {
        if (c < u'0' || c > u'9')
            invalidNumber();
    }
    if (digits.size() > integerSlots() || fraction.size() > m_fraction.size()
        || (digits.isEmpty() && fraction.isEmpty()))
        invalidNumber();
    auto number = DecimalNumber::parse(QString(digits + u'.' + fraction), QLatin1Char('.'));
    if (!number)
        invalidNumber();
    return negative ? number->negated() : *number;
}

} // namespace talqo::engine
