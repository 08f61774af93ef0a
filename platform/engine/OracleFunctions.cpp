#include "OracleFunctions.h"

#include "Connection.h"
#include "DateFormat.h"
#include "DateRounding.h"
#include "DayCount.h"
#include "DecimalNumber.h"
#include "EngineError.h"
#include "NumberFormat.h"
#include "NumberText.h"
#include "ServerObjects.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace talqo::engine {

namespace {

// Handed to every function as its user data; owned by SQLite (freed with the function).
struct Context
{
    SessionState *session;
    Connection *connection;
};

[[noreturn]] void outOfRange(const QString &argument)
{
    throw EngineError(1428, QStringLiteral("argument '%1' is out of range").arg(argument));
}

// One call of a function: typed access to its arguments with Oracle's implicit conversions,
// and the ways to set its result.
class Call
{
public:
    Call(sqlite3_context *context, int argc, sqlite3_value **argv)
        : m_context(context),
          m_argc(argc),
          m_argv(argv),
          m_state(static_cast<Context *>(sqlite3_user_data(context)))
    {
    }

    int count() const { return m_argc; }
    sqlite3_context *context() const { return m_context; }
    sqlite3_value **arguments() const { return m_argv; }
    SessionState &session() const { return *m_state->session; }
    Connection *connection() const { return m_state->connection; }

    int type(int i) const { return sqlite3_value_type(m_argv[i]); }
    sqlite3_value *argument(int i) const { return m_argv[i]; }
    // NULL, and '' which is NULL on the server.
    bool isNull(int i) const
    {
        const int t = type(i);
        return t == SQLITE_NULL
                || ((t == SQLITE_TEXT || t == SQLITE_BLOB) && sqlite3_value_bytes(m_argv[i]) == 0);
    }
    bool anyNull() const
    {
        for (int i = 0; i < m_argc; ++i) {
            if (isNull(i))
                return true;
        }
        return false;
    }
    bool isText(int i) const { return type(i) == SQLITE_TEXT || type(i) == SQLITE_BLOB; }
    bool isNumber(int i) const { return type(i) == SQLITE_INTEGER || type(i) == SQLITE_FLOAT; }
    // A value straight from a date function (ora_sysdate, ora_to_date, ...).
    bool isDate(int i) const
    {
        return type(i) == SQLITE_FLOAT && sqlite3_value_subtype(m_argv[i]) == DateSubtype;
    }

    QString text(int i) const
    {
        const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(m_argv[i]));
        return QString::fromUtf8(data, sqlite3_value_bytes(m_argv[i]));
    }
    // The value as text, as Oracle converts it: numbers as it writes them, dates in the session's
    // date format.
    QString charValue(int i) const
    {
        switch (type(i)) {
        case SQLITE_INTEGER:
            return QString::number(sqlite3_value_int64(m_argv[i]));
        case SQLITE_FLOAT:
            if (isDate(i))
                return DateFormat::cached(session().nlsDateFormat)
                        .format(real(i), *session().dateLanguage);
            return oracleNumberText(real(i), session().nlsDecimal);
        case SQLITE_NULL:
            return {};
        default:
            return text(i);
        }
    }
    // The value as an exact decimal; text is read with the session's decimal character.
    DecimalNumber decimal(int i) const
    {
        switch (type(i)) {
        case SQLITE_INTEGER:
            return DecimalNumber::fromInteger(sqlite3_value_int64(m_argv[i]));
        case SQLITE_FLOAT:
            if (!std::isfinite(real(i)))
                outOfRange(oracleNumberText(real(i), session().nlsDecimal));
            return DecimalNumber::fromDouble(real(i));
        default:
            return parseNumber(text(i), session());
        }
    }
    // The value as an operand of exact arithmetic: text as written (an exact quotient handed on
    // as text, a number in text), a double as the shortest decimal that gives it back.
    DecimalNumber exactDecimal(int i) const
    {
        if (type(i) == SQLITE_FLOAT) {
            if (!std::isfinite(real(i)))
                outOfRange(oracleNumberText(real(i), session().nlsDecimal));
            return DecimalNumber::fromDoubleShortest(real(i));
        }
        return decimal(i);
    }
    double number(int i) const
    {
        if (type(i) == SQLITE_INTEGER)
            return double(sqlite3_value_int64(m_argv[i]));
        if (type(i) == SQLITE_FLOAT)
            return real(i);
        return parseNumber(text(i), session()).toDouble();
    }
    // A count or position: the number truncated toward zero.
    qint64 integer(int i) const
    {
        if (type(i) == SQLITE_INTEGER)
            return sqlite3_value_int64(m_argv[i]);
        const double value = std::trunc(decimal(i).toDouble());
        constexpr double limit = 9.0e18;
        return qint64(qBound(-limit, value, limit));
    }
    // A date: numbers are day counts, text is read with the session's date format.
    double date(int i) const
    {
        if (isNumber(i))
            return number(i);
        return DateFormat::cached(session().nlsDateFormat)
                .parse(text(i), now(), *session().dateLanguage);
    }
    std::u32string characters(int i) const { return charValue(i).toStdU32String(); }

    double now() const { return session().now(); }

    void resultNull() { sqlite3_result_null(m_context); }
    // '' is NULL.
    void resultText(const QString &value)
    {
        if (value.isEmpty()) {
            resultNull();
            return;
        }
        const QByteArray utf8 = value.toUtf8();
        sqlite3_result_text(m_context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void resultText(const std::u32string &value) { resultText(QString::fromStdU32String(value)); }
    void resultInteger(qint64 value) { sqlite3_result_int64(m_context, value); }
    // Whole numbers come back as integers, so that they read and print as such.
    void resultNumber(double value)
    {
        constexpr double exactLimit = 9007199254740992.0; // 2^53
        if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) <= exactLimit)
            sqlite3_result_int64(m_context, qint64(value));
        else
            sqlite3_result_double(m_context, value);
    }
    void resultDecimal(const DecimalNumber &value)
    {
        // The server's NUMBER stops below 1E+126 (TO_NUMBER('1E400') overflows, it is no 0).
        if (!value.isZero() && value.exponent() > 125)
            throw EngineError(1426, QStringLiteral("numeric overflow"));
        if (auto whole = value.toInteger())
            resultInteger(*whole);
        else
            sqlite3_result_double(m_context, value.toDouble());
    }
    // asText: the value goes to a function that reads text exactly (arithmetic, TO_CHAR, ROUND,
    // ||), so digits a double cannot hold go as the number's text.
    void resultExact(const DecimalNumber &value, bool asText)
    {
        constexpr qsizetype doubleDigits = 15;
        if (asText && value.significantDigits().size() > doubleDigits)
            return resultText(oracleNumberText(value, session().nlsDecimal));
        resultDecimal(value);
    }
    void resultDate(double dayCount)
    {
        sqlite3_result_double(m_context, dayCount);
        sqlite3_result_subtype(m_context, DateSubtype);
    }
    void resultValue(const Value &value)
    {
        switch (value.kind) {
        case Value::Kind::Null:
            return resultNull();
        case Value::Kind::Integer:
            return resultInteger(value.integer);
        case Value::Kind::Real:
            return sqlite3_result_double(m_context, value.real);
        case Value::Kind::Text:
            return resultText(value.text);
        case Value::Kind::Date:
            return resultDate(value.real);
        }
    }
    Value value(int i) const
    {
        if (isNull(i))
            return Value::null();
        switch (type(i)) {
        case SQLITE_INTEGER:
            return Value::fromInteger(sqlite3_value_int64(m_argv[i]));
        case SQLITE_FLOAT:
            return isDate(i) ? Value::fromDate(real(i)) : Value::fromReal(real(i));
        default:
            return Value::fromText(text(i));
        }
    }
    void resultError(const QString &message)
    {
        const QByteArray utf8 = message.toUtf8();
        sqlite3_result_error(m_context, utf8.constData(), int(utf8.size()));
    }

    static DecimalNumber parseNumber(const QString &text, const SessionState &session)
    {
        if (auto number = DecimalNumber::parse(text, session.nlsDecimal))
            return *number;
        throw EngineError(ErrorCode::InvalidNumber, QStringLiteral("invalid number"));
    }

private:
    double real(int i) const { return sqlite3_value_double(m_argv[i]); }

    sqlite3_context *m_context;
    int m_argc;
    sqlite3_value **m_argv;
    Context *m_state;
};

using Function = void (*)(Call &);

// --- Text ---------------------------------------------------------------------------------

// VARCHAR2 values in SQL hold at most this many bytes, as on the server.
constexpr int maxTextBytes = 4000;

bool exceedsTextLimit(const QString &text)
{
    return text.size() > maxTextBytes || (text.size() * 3 > maxTextBytes && text.toUtf8().size() > maxTextBytes);
}

// Whether bytes are well-formed UTF-8: the text reads back as the same bytes.
bool isWellFormedUtf8(const unsigned char *p, int size)
{
    for (int i = 0; i < size;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned int code = 0;
        unsigned int least = 0;
        if ((b & 0xE0) == 0xC0) {
            length = 2, code = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3, code = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4, code = b & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (i + length > size)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// || of texts, whole numbers and NULLs, byte by byte: a label built on every row of a month
// ("12 - Desossa") need not go through UTF-16 and back. false: some argument needs the general way.
bool concatenatedBytes(Call &c)
{
    sqlite3_value **argv = c.arguments();
    std::string out;
    for (int i = 0; i < c.count(); ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER: {
            char digits[24];
            const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, sqlite3_value_int64(argv[i]));
            out.append(digits, size_t(end - digits));
            break;
        }
        case SQLITE_TEXT: {
            const unsigned char *text = sqlite3_value_text(argv[i]);
            const int size = sqlite3_value_bytes(argv[i]);
            if (!isWellFormedUtf8(text, size))
                return false;
            out.append(reinterpret_cast<const char *>(text), size_t(size));
            break;
        }
        default:
            return false;
        }
    }
    // UTF-8 never has fewer bytes than UTF-16 has units: the byte count decides the limit alone.
    if (out.size() > size_t(maxTextBytes))
        throw EngineError(ErrorCode::ConcatenationTooLong, QStringLiteral("result of string concatenation is too long"));
    if (out.empty())
        c.resultNull();
    else
        sqlite3_result_text(c.context(), out.data(), int(out.size()), SQLITE_TRANSIENT);
    return true;
}

void concatFunction(Call &c)
{
    if (concatenatedBytes(c))
        return;
    QString out;
    for (int i = 0; i < c.count(); ++i) {
        out += c.charValue(i);
        if (exceedsTextLimit(out))
            throw EngineError(ErrorCode::ConcatenationTooLong,
                              QStringLiteral("result of string concatenation is too long"));
    }
    c.resultText(out);
}

void upperFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    c.resultText(c.charValue(0).toUpper());
}

void lowerFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    c.resultText(c.charValue(0).toLower());
}

void substrFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    const std::u32string s = c.characters(0);
    const qint64 size = qint64(s.size());
    qint64 position = c.integer(1);
    if (position == 0)
        position = 1;
    const qint64 start = position > 0 ? position - 1 : size + position;
    if (start < 0 || start >= size)
        return c.resultNull();
    qint64 length = size - start;
    if (c.count() > 2) {
        const qint64 wanted = c.integer(2);
        if (wanted < 1)
            return c.resultNull();
        length = qMin(length, wanted);
    }
    c.resultText(s.substr(std::size_t(start), std::size_t(length)));
}

void instrFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    const std::u32string s = c.characters(0);
    const std::u32string sub = c.characters(1);
    const qint64 position = c.count() > 2 ? c.integer(2) : 1;
    const qint64 occurrence = c.count() > 3 ? c.integer(3) : 1;
    if (occurrence < 1)
        outOfRange(QString::number(occurrence));
    if (position == 0 || sub.size() > s.size())
        return c.resultInteger(0);
    const qint64 last = qint64(s.size() - sub.size()); // last index a match can start at
    qint64 found = 0;
    if (position > 0) {
        for (qint64 at = position - 1; at <= last; ++at) {
            if (s.compare(std::size_t(at), sub.size(), sub) == 0 && ++found == occurrence)
                return c.resultInteger(at + 1);
        }
    } else {
        // Counting back from the character |position| places from the end.
        for (qint64 at = qMin(last, qint64(s.size()) + position); at >= 0; --at) {
            if (s.compare(std::size_t(at), sub.size(), sub) == 0 && ++found == occurrence)
                return c.resultInteger(at + 1);
        }
    }
    c.resultInteger(0);
}

void lengthFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    c.resultInteger(qint64(c.characters(0).size()));
}

void pad(Call &c, bool left)
{
    if (c.anyNull())
        return c.resultNull();
    const std::u32string s = c.characters(0);
    // The result is a VARCHAR2: never longer than the limit, however wide the pad asked.
    const qint64 width = std::min<qint64>(c.integer(1), maxTextBytes);
    if (width < 1)
        return c.resultNull();
    const std::u32string fill = c.count() > 2 ? c.characters(2) : std::u32string(U" ");
    if (qint64(s.size()) >= width)
        return c.resultText(s.substr(0, std::size_t(width)));
    std::u32string padding;
    while (qint64(padding.size()) < width - qint64(s.size()))
        padding += fill;
    padding.resize(std::size_t(width - qint64(s.size())));
    c.resultText(left ? padding + s : s + padding);
}

void lpadFunction(Call &c)
{
    pad(c, true);
}

void rpadFunction(Call &c)
{
    pad(c, false);
}

void trimSides(Call &c, bool leading, bool trailing)
{
    if (c.anyNull())
        return c.resultNull();
    const std::u32string s = c.characters(0);
    const std::u32string set = c.count() > 1 ? c.characters(1) : std::u32string(U" ");
    std::size_t begin = 0;
    std::size_t end = s.size();
    if (leading) {
        while (begin < end && set.find(s[begin]) != std::u32string::npos)
            ++begin;
    }
    if (trailing) {
        while (end > begin && set.find(s[end - 1]) != std::u32string::npos)
            --end;
    }
    c.resultText(s.substr(begin, end - begin));
}

void trimFunction(Call &c)
{
    trimSides(c, true, true);
}

void ltrimFunction(Call &c)
{
    trimSides(c, true, false);
}

void rtrimFunction(Call &c)
{
    trimSides(c, false, true);
}

void replaceFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    QString s = c.charValue(0);
    if (c.isNull(1))
        return c.resultText(s);
    const QString replacement = c.count() > 2 ? c.charValue(2) : QString();
    c.resultText(s.replace(c.charValue(1), replacement));
}


// Words begin after any character that is not a letter or a digit; accented letters included.
void initcapFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    QString s = c.charValue(0);
    bool wordStart = true;
    for (QChar &ch : s) {
        ch = wordStart ? ch.toUpper() : ch.toLower();
        wordStart = !ch.isLetterOrNumber();
    }
    c.resultText(s);
}

// TRANSLATE(s, from, to): each character of `from` becomes the one at its place in `to`, or goes
// when `to` is shorter.
void translateFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    const std::u32string s = c.characters(0);
    const std::u32string from = c.characters(1);
    const std::u32string to = c.characters(2);
    std::u32string out;
    for (char32_t ch : s) {
        const std::size_t at = from.find(ch);
        if (at == std::u32string::npos)
            out += ch;
        else if (at < to.size())
            out += to[at];
    }
    c.resultText(out);
}

// TRIM([LEADING | TRAILING | BOTH] set FROM s): the set is one character.
void trimSetFunction(Call &c)
{
    if (c.isNull(0) || c.isNull(1))
        return c.resultNull();
    const std::u32string s = c.characters(0);
    const std::u32string set = c.characters(1);
    if (set.size() != 1)
        throw EngineError(ErrorCode::TrimSetTooLong, QStringLiteral("trim set should have only one character"));
    const QString side = c.text(2);
    std::size_t begin = 0;
    std::size_t end = s.size();
    if (side != u"T") {
        while (begin < end && s[begin] == set[0])
            ++begin;
    }
    if (side != u"L") {
        while (end > begin && s[end - 1] == set[0])
            --end;
    }
    c.resultText(s.substr(begin, end - begin));
}

// ora_fit_text(v, n, mode): the text as a VARCHAR2(n) ('V') or CHAR(n) ('C') of CAST, which
// refuse a longer value (ORA-25137), or as assigned to a CHAR(n) column ('P'): blank-padded, a
// longer value left to the column's length check.
void fitTextFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    QString s = c.charValue(0);
    const qint64 length = c.integer(1);
    const QString mode = c.text(2);
    if (mode != u"P" && s.size() > length)
        throw EngineError(ErrorCode::ValueOutOfRange, QStringLiteral("data value out of range"));
    if (mode != u"V" && s.size() < length)
        s = s.leftJustified(int(length), u' ');
    c.resultText(s);
}

// --- Regular expressions --------------------------------------------------------------------

// The pattern with the server's match parameters: i c n m x; compiled once per pattern.
const QRegularExpression &regularExpression(const QString &pattern, const QString &match)
{
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    for (const QChar m : match) {
        switch (m.unicode()) {
        case 'i': options |= QRegularExpression::CaseInsensitiveOption; break;
        case 'c': options &= ~QRegularExpression::CaseInsensitiveOption; break;
        case 'n': options |= QRegularExpression::DotMatchesEverythingOption; break;
        case 'm': options |= QRegularExpression::MultilineOption; break;
        case 'x': options |= QRegularExpression::ExtendedPatternSyntaxOption; break;
        default:
            throw EngineError(1760, QStringLiteral("illegal argument for function"));
        }
    }
    thread_local QHash<QPair<QString, int>, QRegularExpression> cache;
    const QPair<QString, int> key(pattern, int(options));
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    QRegularExpression re(pattern, options | QRegularExpression::UseUnicodePropertiesOption);
    if (!re.isValid()) {
        const QString error = re.errorString();
        if (error.contains(QLatin1String("parenthes")))
            throw EngineError(ErrorCode::RegularExpression, QStringLiteral("unmatched parentheses in regular expression"));
        if (error.contains(QLatin1String("]")) || error.contains(QLatin1String("class")))
            throw EngineError(12726, QStringLiteral("unmatched bracket in regular expression"));
        if (error.contains(QLatin1String("reference")))
            throw EngineError(12727, QStringLiteral("invalid back reference in regular expression"));
        if (error.contains(QLatin1String("range")))
            throw EngineError(12728, QStringLiteral("invalid range in regular expression"));
        throw EngineError(12733, QStringLiteral("invalid regular expression: %1").arg(error));
    }
    if (cache.size() > 256)
        cache.clear();
    return cache.insert(key, re).value();
}

QString matchParameter(Call &c, int i)
{
    return c.count() > i && !c.isNull(i) ? c.text(i) : QString();
}

// A position or occurrence argument: 1 or more (0 or more where `zero` allows).
qint64 countArgument(Call &c, int i, qint64 fallback, bool zero = false)
{
    if (c.count() <= i)
        return fallback;
    const qint64 v = c.integer(i);
    if (v < (zero ? 0 : 1))
        outOfRange(QString::number(v));
    return v;
}

void regexpLikeFunction(Call &c)
{
    if (c.isNull(0) || c.isNull(1))
        return c.resultNull();
    const QRegularExpression &re = regularExpression(c.charValue(1), matchParameter(c, 2));
    c.resultInteger(re.match(c.charValue(0)).hasMatch() ? 1 : 0);
}

// \1 .. \9 of the replacement are the groups of the match; \\ is a backslash.
QString expanded(const QString &replacement, const QRegularExpressionMatch &m)
{
    QString out;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar ch = replacement[i];
        if (ch == u'\\' && i + 1 < replacement.size()) {
            const QChar next = replacement[i + 1];
            if (next.isDigit()) {
                out += m.captured(next.digitValue());
                ++i;
                continue;
            }
            if (next == u'\\') {
                out += next;
                ++i;
                continue;
            }
        }
        out += ch;
    }
    return out;
}

// REGEXP_REPLACE(s, pattern [, replacement [, position [, occurrence [, match]]]]): occurrence 0
// replaces every match.
void regexpReplaceFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    const QString s = c.charValue(0);
    if (c.isNull(1))
        return c.resultText(s);
    const QRegularExpression &re = regularExpression(c.charValue(1), matchParameter(c, 5));
    const QString replacement = c.count() > 2 && !c.isNull(2) ? c.charValue(2) : QString();
    const qint64 position = countArgument(c, 3, 1);
    const qint64 occurrence = countArgument(c, 4, 0, true);
    if (position > s.size())
        return c.resultText(s);
    QString out = s.left(position - 1);
    qsizetype last = position - 1;
    qint64 found = 0;
    auto it = re.globalMatch(s, position - 1);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (occurrence != 0 && ++found != occurrence)
            continue;
        out += s.mid(last, m.capturedStart() - last) + expanded(replacement, m);
        last = m.capturedEnd();
        if (occurrence != 0)
            break;
    }
    out += s.mid(last);
    if (exceedsTextLimit(out))
        throw EngineError(ErrorCode::ConcatenationTooLong, QStringLiteral("result of string concatenation is too long"));
    c.resultText(out);
}

// REGEXP_SUBSTR(s, pattern [, position [, occurrence [, match [, group]]]])
void regexpSubstrFunction(Call &c)
{
    if (c.isNull(0) || c.isNull(1))
        return c.resultNull();
    const QString s = c.charValue(0);
    const QRegularExpression &re = regularExpression(c.charValue(1), matchParameter(c, 4));
    const qint64 position = countArgument(c, 2, 1);
    const qint64 occurrence = countArgument(c, 3, 1);
    const qint64 group = countArgument(c, 5, 0, true);
    if (group > re.captureCount())
        outOfRange(QString::number(group));
    if (position > s.size())
        return c.resultNull();
    qint64 found = 0;
    auto it = re.globalMatch(s, position - 1);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (++found == occurrence)
            return c.resultText(m.captured(int(group)));
    }
    c.resultNull();
}

// --- Numbers ------------------------------------------------------------------------------

// + - * / of numbers whose places the translator could not tell (and every division): whole
// numbers stay exact in 64 bits; others are exact decimals rounded to the server's precision
// (1/3 has 40 digits, 1/3*3 is .9999999999999999999999999999999999999999, 1/7*7 is 1). The
// optional third argument, when 1, asks for text where a double would lose digits. A date
// operand (a day count) keeps its type. Text is read as a number (ORA-01722).
void arithmetic(Call &c, char op)
{
    if (c.isNull(0) || c.isNull(1))
        return c.resultNull();
    const bool asText = c.count() > 2 && c.integer(2) == 1;
    if (c.type(0) == SQLITE_INTEGER && c.type(1) == SQLITE_INTEGER) {
        const qint64 a = c.integer(0);
        const qint64 b = c.integer(1);
        qint64 r = 0;
        if (op == '/') {
            const bool overflows = b == -1 && a == std::numeric_limits<qint64>::min();
            if (b != 0 && !overflows && a % b == 0)
                return c.resultInteger(a / b);
            // Both exact in a double: the quotient rounded once is the nearest double, and no
            // quotient of such integers lies near enough a tie for the server's 40 digits to
            // round it otherwise.
            constexpr qint64 exact = qint64(1) << 53;
            if (b != 0 && !asText && a > -exact && a < exact && b > -exact && b < exact)
                return sqlite3_result_double(c.context(), double(a) / double(b));
        } else {
            const bool overflow = op == '+' ? __builtin_add_overflow(a, b, &r)
                    : op == '-'             ? __builtin_sub_overflow(a, b, &r)
                                            : __builtin_mul_overflow(a, b, &r);
            if (!overflow)
                return c.resultInteger(r);
        }
    }
    if (op == '/' && !asText && c.type(0) == SQLITE_FLOAT
        && ((c.type(1) == SQLITE_INTEGER && c.integer(1) == 1) || (c.type(1) == SQLITE_FLOAT && c.number(1) == 1.0))) {
        // A number over one (an average over a count of one, on every weighing of a month) is
        // the number itself: what the exact path below gives, without its decimal text. Its
        // shortest decimal reads back as the same double, and a whole one below 2^53 is its own
        // shortest decimal, an integer there; larger whole ones (whose shortest decimal is
        // another integer) and values near the limits of NUMBER take the exact path.
        const double x = c.number(0);
        const double magnitude = std::fabs(x);
        constexpr double exactWhole = 9007199254740992.0; // 2^53
        const bool whole = x == std::trunc(x);
        if (whole && magnitude < exactWhole)
            return c.resultInteger(qint64(x));
        if (!whole && magnitude > 1e-125 && magnitude < 1e125)
            return sqlite3_result_double(c.context(), x);
    }
    const bool leftDate = c.isDate(0);
    const bool rightDate = c.isDate(1);
    if ((op == '+' && (leftDate || rightDate)) || (op == '-' && leftDate)) {
        const double r = op == '+' ? c.number(0) + c.number(1) : c.number(0) - c.number(1);
        return rightDate && op == '-' ? c.resultNumber(r) : c.resultDate(r);
    }
    const DecimalNumber a = c.exactDecimal(0).toOraclePrecision();
    const DecimalNumber b = c.exactDecimal(1).toOraclePrecision();
    if (op == '/' && b.isZero())
        throw EngineError(ErrorCode::DivisorIsZero, QStringLiteral("divisor is equal to zero"));
    DecimalNumber r = op == '+' ? a.plus(b)
            : op == '-'         ? a.minus(b)
            : op == '*'         ? a.times(b)
                                : a.dividedBy(b);
    r = r.toOraclePrecision();
    constexpr int largestExponent = 125; // the server's NUMBER is below 1E+126
    constexpr int smallestExponent = -130;
    if (r.exponent() > largestExponent)
        throw EngineError(1426, QStringLiteral("numeric overflow"));
    if (r.exponent() < smallestExponent)
        r = DecimalNumber();
    c.resultExact(r, asText);
}

void addFunction(Call &c)
{
    arithmetic(c, '+');
}

void subtractFunction(Call &c)
{
    arithmetic(c, '-');
}

void multiplyFunction(Call &c)
{
    arithmetic(c, '*');
}

void divFunction(Call &c)
{
    arithmetic(c, '/');
}

// A comparison of exact results: 1/3*3 is not 1, as on the server.
void compareFunction(Call &c)
{
    if (c.isNull(0) || c.isNull(1))
        return c.resultNull();
    const DecimalNumber difference = c.exactDecimal(0).minus(c.exactDecimal(1));
    c.resultInteger(difference.isZero() ? 0 : difference.isNegative() ? -1 : 1);
}

// ora_fit_number(v, p, s): v as a NUMBER(p, s) keeps it: rounded to s places, at most p - s
// digits before the point (ORA-01438 otherwise).
void fitNumberFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    const qint64 precision = c.integer(1);
    const qint64 scale = std::clamp<qint64>(c.integer(2), -84, 127);
    if (c.type(0) == SQLITE_INTEGER && scale >= 0) {
        const qint64 v = c.integer(0);
        const qsizetype digits = QString::number(v).remove(u'-').size();
        if (v == 0 || digits <= precision - scale)
            return c.resultInteger(v);
        throw EngineError(ErrorCode::PrecisionExceeded,
                          QStringLiteral("value larger than specified precision allowed for this column"));
    }
    const DecimalNumber value = c.decimal(0).rounded(int(scale));
    if (value.integerDigits().size() > precision - scale)
        throw EngineError(ErrorCode::PrecisionExceeded,
                          QStringLiteral("value larger than specified precision allowed for this column"));
    c.resultDecimal(value);
}

// RAISE of the translator's own checks that only the data can decide (a subquery's rows).
void raiseFunction(Call &c)
{
    throw EngineError(int(c.integer(0)), c.charValue(1));
}

void modFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    if (c.type(0) == SQLITE_INTEGER && c.type(1) == SQLITE_INTEGER) {
        const qint64 a = c.integer(0);
        const qint64 b = c.integer(1);
        return c.resultInteger(b == 0 ? a : (b == -1 ? 0 : a % b));
    }
    const double a = c.number(0);
    const double b = c.number(1);
    if (b == 0)
        return c.resultNumber(a);
    // a - b * TRUNC(a / b) in decimal terms: 0.3 MOD 0.1 is 0, not a binary remainder.
    const double quotient = DecimalNumber::fromDouble(a / b).truncated(0).toDouble();
    const double remainder = a - b * quotient;
    const int magnitude = int(std::floor(std::log10(std::max(std::fabs(a), std::fabs(b)))));
    c.resultDecimal(DecimalNumber::fromDouble(remainder, 17).rounded(14 - magnitude));
}

// TRUNC and ROUND: a text second argument names a date unit, else it is a count of decimals.
void truncOrRound(Call &c, bool round)
{
    if (c.anyNull())
        return c.resultNull();
    // TRUNC(d) of a date on or after the epoch, the translator's 'DD': the day count's whole part.
    if (!round && c.count() > 1 && c.isNumber(0) && c.isText(1) && sqlite3_value_bytes(c.argument(1)) == 2
        && c.text(1) == u"DD" && c.number(0) >= 0)
        return c.resultDate(std::floor(c.number(0)));
    if (c.count() > 1 && c.isText(1) && !DecimalNumber::parse(c.text(1), QLatin1Char('.'))) {
        const double date = c.date(0);
        return c.resultDate(round ? DateRounding::round(date, c.text(1))
                                  : DateRounding::truncate(date, c.text(1)));
    }
    const qint64 places = c.count() > 1 ? std::clamp<qint64>(c.integer(1), -400, 400) : 0;
    if (c.type(0) == SQLITE_INTEGER && places >= 0)
        return c.resultInteger(c.integer(0));
    const DecimalNumber number = c.decimal(0);
    const DecimalNumber result
            = round ? number.rounded(int(places)) : number.truncated(int(places));
    if (c.isDate(0))
        return c.resultDate(result.toDouble());
    c.resultDecimal(result);
}

void truncFunction(Call &c)
{
    truncOrRound(c, false);
}

void roundFunction(Call &c)
{
    truncOrRound(c, true);
}

void ceilFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    if (c.type(0) == SQLITE_INTEGER)
        return c.resultInteger(c.integer(0));
    c.resultNumber(std::ceil(c.decimal(0).toDouble()));
}

void floorFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    if (c.type(0) == SQLITE_INTEGER)
        return c.resultInteger(c.integer(0));
    c.resultNumber(std::floor(c.decimal(0).toDouble()));
}

void signFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    const double x = c.number(0);
    c.resultInteger(x > 0 ? 1 : (x < 0 ? -1 : 0));
}

void powerFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    const double base = c.number(0);
    const double exponent = c.number(1);
    if (base < 0 && exponent != std::trunc(exponent))
        outOfRange(oracleNumberText(base, c.session().nlsDecimal));
    if (base == 0 && exponent < 0)
        outOfRange(oracleNumberText(exponent, c.session().nlsDecimal));
    c.resultNumber(std::pow(base, exponent));
}

void sqrtFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    const double x = c.number(0);
    if (x < 0)
        outOfRange(oracleNumberText(x, c.session().nlsDecimal));
    c.resultNumber(std::sqrt(x));
}

// --- Conversions --------------------------------------------------------------------------

void toCharFunction(Call &c)
{
    if (c.isNull(0) || c.isNull(1) || (c.count() > 2 && c.isNull(2)))
        return c.resultNull();
    const QChar kind = c.text(1).at(0).toUpper();
    const bool hasFormat = c.count() > 2;
    const QString format = hasFormat ? c.text(2) : QString();
    bool asDate = kind == u'D';
    if (kind == u'?')
        asDate = hasFormat ? !NumberFormat::isNumberModel(format) : c.isDate(0);

    if (asDate) {
        const QString model = hasFormat ? format : c.session().nlsDateFormat;
        return c.resultText(DateFormat::cached(model).format(c.date(0), *c.session().dateLanguage));
    }
    if (!hasFormat) {
        // TO_CHAR of text is the text; of a number, the number as the server writes it.
        return c.resultText(c.charValue(0));
    }
    const SessionState &s = c.session();
    c.resultText(NumberFormat(format).format(c.decimal(0), s.nlsDecimal, s.nlsGroup));
}

void toDateFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    if (c.isNumber(0))
        return c.resultDate(c.number(0));
    const QString model = c.count() > 1 ? c.text(1) : c.session().nlsDateFormat;
    c.resultDate(DateFormat::cached(model).parse(c.text(0), c.now(), *c.session().dateLanguage));
}

void toNumberFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    if (c.isNumber(0) || c.count() == 1)
        return c.resultDecimal(c.decimal(0));
    const SessionState &s = c.session();
    c.resultDecimal(NumberFormat(c.text(1)).parse(c.text(0), s.nlsDecimal, s.nlsGroup));
}

void implicitNumberFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    if (c.type(0) == SQLITE_INTEGER)
        return c.resultInteger(c.integer(0));
    if (c.type(0) == SQLITE_FLOAT)
        return c.resultNumber(c.number(0));
    c.resultDecimal(c.decimal(0));
}

void implicitDateFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    c.resultDate(c.date(0));
}

// --- Dates --------------------------------------------------------------------------------

bool isLastDayOfMonth(const QDate &date)
{
    return date.day() == date.daysInMonth();
}

void addMonthsFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    const CalendarTime t = splitDayCount(c.date(0));
    const qint64 months = std::clamp<qint64>(c.integer(1), -120000, 120000);
    // QDate::addMonths keeps the day where it can and takes the month's last day where not.
    QDate result = t.date.addMonths(int(months));
    if (isLastDayOfMonth(t.date))
        result = QDate(result.year(), result.month(), result.daysInMonth());
    if (!result.isValid() || result.year() < 1 || result.year() > 9999)
        throw EngineError(1841,
                          QStringLiteral("(full) year must be between -4713 and +9999, "
                                         "and not be 0"));
    c.resultDate(joinDayCount(result, t.msecs));
}

void lastDayFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    const CalendarTime t = splitDayCount(c.date(0));
    const QDate last(t.date.year(), t.date.month(), t.date.daysInMonth());
    c.resultDate(joinDayCount(last, t.msecs));
}

void monthsBetweenFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    const CalendarTime a = splitDayCount(c.date(0));
    const CalendarTime b = splitDayCount(c.date(1));
    const int months = (a.date.year() - b.date.year()) * 12 + a.date.month() - b.date.month();
    // Same day of the month, or both last days: whole months. Otherwise the rest counts in
    // months of 31 days, the time of day included.
    if (a.date.day() == b.date.day() || (isLastDayOfMonth(a.date) && isLastDayOfMonth(b.date)))
        return c.resultInteger(months);
    const double days = (a.date.day() - b.date.day()) + double(a.msecs - b.msecs) / 86400000.0;
    c.resultDecimal(DecimalNumber::fromDouble(months + days / 31.0));
}

// NEXT_DAY(d, day): the first such weekday after d, at the same time of day. The day is named in
// the session's date language, in full or by its abbreviation ('MONDAY', 'MON'; 'SEGUNDA-FEIRA',
// 'SEG'); what follows the abbreviation is not read, as on the server.
void nextDayFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    const int sundayFirst = c.session().dateLanguage->weekdayNamed(c.charValue(1));
    if (sundayFirst == 0)
        throw EngineError(ErrorCode::NotAValidDay, QStringLiteral("not a valid day of the week"));
    const int wanted
            = sundayFirst == 1 ? 7 : sundayFirst - 1; // Qt's day of week: Monday 1 .. Sunday 7
    const CalendarTime t = splitDayCount(c.date(0));
    int ahead = (wanted - t.date.dayOfWeek() + 7) % 7;
    if (ahead == 0)
        ahead = 7;
    c.resultDate(joinDayCount(t.date.addDays(ahead), t.msecs));
}

// EXTRACT(YEAR | MONTH | DAY FROM d)
void extractFunction(Call &c)
{
    if (c.isNull(1))
        return c.resultNull();
    const QDate date = splitDayCount(c.date(1)).date;
    const QString field = c.text(0);
    c.resultInteger(field == u"YEAR" ? date.year() : field == u"MONTH" ? date.month() : date.day());
}

// ora_sysdate(start): the time the statement started, bound by the statement; ora_sysdate(): the
// clock now (a view or a DEFAULT, which SQLite evaluates on its own).
void sysdateFunction(Call &c)
{
    c.resultDate(c.count() == 1 && !c.isNull(0) ? c.number(0) : c.now());
}

void userFunction(Call &c)
{
    c.resultText(c.session().user);
}

// --- Server routines ----------------------------------------------------------------------

void serverFunction(Call &c)
{
    if (c.isNull(0))
        throw EngineError(ErrorCode::InvalidIdentifier, QStringLiteral("invalid identifier"));
    const QString name = c.text(0);
    const auto info = ServerObjects::function(name);
    if (!info) {
        throw EngineError(ErrorCode::InvalidIdentifier,
                          QStringLiteral("\"%1\": invalid identifier").arg(name.toUpper()));
    }
    const int argc = c.count() - 1;
    if (argc < info->minArgs || argc > info->maxArgs) {
        throw EngineError(6553,
                          QStringLiteral("PLS-306: wrong number or types of arguments in "
                                         "call to '%1'")
                                  .arg(name.toUpper()));
    }
    if (!c.connection())
        throw EngineError(ErrorCode::NotConnected, QStringLiteral("not connected to ORACLE"));
    QVector<Value> args;
    args.reserve(argc);
    for (int i = 1; i < c.count(); ++i)
        args.append(c.value(i));
    c.resultValue(info->call(*c.connection(), args));
}

// --- Registration -------------------------------------------------------------------------

struct Registration
{
    const char *name;
    int minArgs;
    int maxArgs; // -1: any number
    Function function;
    // Registered with SQLite as deterministic: within one run of a statement the same arguments
    // give the same result, because neither the session's settings nor its clock change during a
    // run. SQLite then computes a call whose arguments are constants once per run instead of once
    // per row (a heading built from the bound period, on every row of a month), and reads SYSDATE
    // once per statement as the server does. A call in a branch that is never taken is still never
    // made. Functions that raise or call server routines, which may write, run wherever they stand.
    bool deterministic = true;
};

constexpr Registration registrations[] = {
        {"ora_concat", 0, -1, concatFunction},
        {"ora_add", 2, 3, addFunction},
        {"ora_sub", 2, 3, subtractFunction},
        {"ora_mul", 2, 3, multiplyFunction},
        {"ora_fit_number", 3, 3, fitNumberFunction},
        {"ora_fit_text", 3, 3, fitTextFunction},
        {"ora_raise", 2, 2, raiseFunction, false},
        {"ora_initcap", 1, 1, initcapFunction},
        {"ora_translate", 3, 3, translateFunction},
        {"ora_trim_set", 3, 3, trimSetFunction},
        {"ora_regexp_like", 2, 3, regexpLikeFunction},
        {"ora_regexp_replace", 2, 6, regexpReplaceFunction},
        {"ora_regexp_substr", 2, 6, regexpSubstrFunction},
        {"ora_next_day", 2, 2, nextDayFunction},
        {"ora_extract", 2, 2, extractFunction},
        {"ora_div", 2, 3, divFunction},
        {"ora_compare", 2, 2, compareFunction},
        {"ora_mod", 2, 2, modFunction},
        {"ora_trunc", 1, 2, truncFunction},
        {"ora_round", 1, 2, roundFunction},
        {"ora_to_char", 2, 3, toCharFunction},
        {"ora_to_date", 1, 2, toDateFunction},
        {"ora_to_number", 1, 2, toNumberFunction},
        {"ora_upper", 1, 1, upperFunction},
        {"ora_lower", 1, 1, lowerFunction},
        {"ora_substr", 2, 3, substrFunction},
        {"ora_instr", 2, 4, instrFunction},
        {"ora_length", 1, 1, lengthFunction},
        {"ora_lpad", 2, 3, lpadFunction},
        {"ora_rpad", 2, 3, rpadFunction},
        {"ora_trim", 1, 2, trimFunction},
        {"ora_ltrim", 1, 2, ltrimFunction},
        {"ora_rtrim", 1, 2, rtrimFunction},
        {"ora_replace", 2, 3, replaceFunction},
        {"ora_ceil", 1, 1, ceilFunction},
        {"ora_floor", 1, 1, floorFunction},
        {"ora_sign", 1, 1, signFunction},
        {"ora_power", 2, 2, powerFunction},
        {"ora_sqrt", 1, 1, sqrtFunction},
        {"ora_add_months", 2, 2, addMonthsFunction},
        {"ora_last_day", 1, 1, lastDayFunction},
        {"ora_months_between", 2, 2, monthsBetweenFunction},
        {"ora_sysdate", 0, 1, sysdateFunction},
        {"ora_user", 0, 0, userFunction},
        {"ora_implicit_number", 1, 1, implicitNumberFunction},
        {"ora_implicit_date", 1, 1, implicitDateFunction},
        {"ora_server", 1, -1, serverFunction, false},
};

// The SQLite entry point of every function: checks the argument count, runs the function and
// turns any failure into the SQLite error text "ORA-nnnnn: message".
template<std::size_t Index> void entry(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    constexpr const Registration &r = registrations[Index];
    Call call(context, argc, argv);
    try {
        if (argc < r.minArgs || (r.maxArgs >= 0 && argc > r.maxArgs))
            throw EngineError(909, QStringLiteral("invalid number of arguments"));
        r.function(call);
    } catch (const EngineError &error) {
        call.resultError(error.text());
    } catch (const std::exception &error) {
        call.resultError(EngineError::internal({QString::fromLocal8Bit(error.what())}).text());
    }
}

template<std::size_t... I> constexpr auto entries(std::index_sequence<I...>)
{
    return std::array<void (*)(sqlite3_context *, int, sqlite3_value **), sizeof...(I)> {
            &entry<I>...};
}

} // namespace

void registerOracleFunctions(sqlite3 *db, SessionState *session, Connection *connection)
{
    static constexpr auto functions = entries(std::make_index_sequence<std::size(registrations)>());
    int flags = SQLITE_UTF8 | SQLITE_SUBTYPE;
#ifdef SQLITE_RESULT_SUBTYPE
    flags |= SQLITE_RESULT_SUBTYPE;
#endif
    for (std::size_t i = 0; i < std::size(registrations); ++i) {
        const Registration &r = registrations[i];
        const int rc = sqlite3_create_function_v2(
                db, r.name, -1, flags | (r.deterministic ? SQLITE_DETERMINISTIC : 0),
                new Context {session, connection}, functions[i], nullptr, nullptr,
                [](void *p) { delete static_cast<Context *>(p); });
        if (rc != SQLITE_OK) {
            throw EngineError(
                    ErrorCode::Internal,
                    QStringLiteral("cannot register %1: %2")
                            .arg(QLatin1StringView(r.name), QString::fromUtf8(sqlite3_errmsg(db))));
        }
    }
}

} // namespace talqo::engine
