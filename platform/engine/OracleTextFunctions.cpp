/*
 * Builds text results for one SQLite call at a time: joining, cutting, searching, padding,
 * trimming, replacing and matching regular expressions. A function reads its arguments through
 * Call, handles the NULL and out-of-range cases first, and then either sets one result on the Call
 * or throws an EngineError. Work that counts positions one character at a time mostly goes through
 * characters(), which yields UTF-32, while case mapping, replacement and regular expressions use
 * QString. Concatenation first tries to work on the raw UTF-8 bytes. The state kept between calls
 * is a cache of compiled patterns, one per thread.
 */
#include "OracleFunctionCall.h"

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

// Oracle's text functions and regular expressions over SQLite's values.

namespace talqo::engine::oraclefn {

// --- Text ---------------------------------------------------------------------------------

// VARCHAR2 values in SQL hold at most this many bytes, as on the server.
constexpr int maxTextBytes = 4000;

// Decides from the unit count where it can, and converts to UTF-8 only in between: a UTF-16 unit
// takes at least one byte and at most three (a surrogate pair takes four for its two units). So
// 1333 units always fit (3999 bytes), 4001 never do, and only 1334 to 4000 units need the real
// byte count.
bool exceedsTextLimit(const QString &text)
{
    return text.size() > maxTextBytes || (text.size() * 3 > maxTextBytes && text.toUtf8().size() > maxTextBytes);
}

// Whether bytes are well-formed UTF-8: the text reads back as the same bytes.
bool isWellFormedUtf8(const unsigned char *p, int size)
{
    // The step is in the body, because i moves by the length of the sequence just checked.
    for (int i = 0; i < size;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // length is the bytes in the sequence, code the character decoded so far, least the
        // smallest character that needs that many bytes.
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
        // Must come before the loop below, which would otherwise read past the end when the text
        // stops inside a sequence.
        if (i + length > size)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Refuses overlong forms, values beyond Unicode and surrogates. The bytes C0 80, for
        // example, decode to 0, which is below least (0x80); read and written again they would not
        // come back as the same two bytes.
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
            // The longest 64-bit value, -9223372036854775808, has 20 characters, so to_chars
            // cannot run out of room and ec needs no test.
            char digits[24];
            const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, sqlite3_value_int64(argv[i]));
            out.append(digits, size_t(end - digits));
            break;
        }
        case SQLITE_TEXT: {
            // The text is asked for before its size: sqlite3_value_text may convert the value to
            // UTF-8, and the byte count must be that of the converted text.
            const unsigned char *text = sqlite3_value_text(argv[i]);
            const int size = sqlite3_value_bytes(argv[i]);
            // Nothing has been set on the context yet, so the caller can start again from the
            // first argument.
            if (!isWellFormedUtf8(text, size))
                return false;
            out.append(reinterpret_cast<const char *>(text), size_t(size));
            break;
        }
        // Floating-point values and blobs are left to charValue: a number needs Oracle's way of
        // writing it, and a date the session's format.
        default:
            return false;
        }
    }
    // UTF-8 never has fewer bytes than UTF-16 has units: the byte count decides the limit alone.
    if (out.size() > size_t(maxTextBytes))
        throw EngineError(ErrorCode::ConcatenationTooLong, QStringLiteral("result of string concatenation is too long"));
    // An empty result is NULL, as in Oracle. SQLITE_TRANSIENT makes SQLite take its own copy,
    // which is needed because out is destroyed on return.
    if (out.empty())
        c.resultNull();
    else
        sqlite3_result_text(c.context(), out.data(), int(out.size()), SQLITE_TRANSIENT);
    return true;
}

// Has no early return for NULL, since one NULL operand must not make the whole result NULL. The
// general way checks the limit after each operand, so it stops at the first one that goes over.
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

// Uses Qt's mapping, which does not depend on the locale and can lengthen the text: 'ß' becomes
// 'SS'.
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
    // Turns the position into an index from 0. In 'ABCDE', position 2 gives 1 and -2 gives 5 - 2 =
    // 3, the 'D'; -6 gives -1, before the text, and so NULL.
    const qint64 start = position > 0 ? position - 1 : size + position;
    if (start < 0 || start >= size)
        return c.resultNull();
    qint64 length = size - start;
    if (c.count() > 2) {
        const qint64 wanted = c.integer(2);
        if (wanted < 1)
            return c.resultNull();
        // A length that runs past the end is cut to what is left: 'ABCDE' from 4 for 10 characters
        // gives 'DE'.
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
    // Besides giving the answer for a text too short to match, this keeps the unsigned subtraction
    // below from wrapping around.
    if (position == 0 || sub.size() > s.size())
        return c.resultInteger(0);
    const qint64 last = qint64(s.size() - sub.size()); // last index a match can start at
    qint64 found = 0;
    if (position > 0) {
        for (qint64 at = position - 1; at <= last; ++at) {
            // The count goes up only when the comparison succeeds, and the search moves on by one
            // character, so overlapping matches count: the second 'AA' in 'AAA' is at 2.
            if (s.compare(std::size_t(at), sub.size(), sub) == 0 && ++found == occurrence)
                return c.resultInteger(at + 1);
        }
    } else {
        // Counting back from the character |position| places from the end.
        for (qint64 at = qMin(last, qint64(s.size()) + position); at >= 0; --at) {
            // Occurrences are counted from right to left here, but the result is still a position
            // from the left. For 'ABC' in 'ABCABC' from -1, the start is min(3, 5) = 3 and the
            // result 4.
            if (s.compare(std::size_t(at), sub.size(), sub) == 0 && ++found == occurrence)
                return c.resultInteger(at + 1);
        }
    }
    c.resultInteger(0);
}

// Counts char32_t elements, so a character that takes several bytes in UTF-8, or two units in
// UTF-16, counts once.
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
    // A text already wide enough loses its right end, for LPAD as well as RPAD.
    if (qint64(s.size()) >= width)
        return c.resultText(s.substr(0, std::size_t(width)));
    // The fill is repeated until it covers the gap and then cut to fit. Padding '7' to 4 with 'ab'
    // needs 3 characters: 'abab' is cut to 'aba', giving 'aba7' on the left or '7aba' on the
    // right.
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

// The second argument is a set of characters, not a string to match: trimming 'ab' from the right
// of 'abcba' leaves 'abc'. Without it, only blanks go.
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
        // Stopping at begin matters when the leading loop has consumed everything: end - begin is
        // unsigned and must not go below zero.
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
    // With no search text there is nothing to replace, so the value comes back unchanged. A
    // missing third argument, below, deletes the matches instead.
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
        // A digit continues a word while punctuation ends it: 'a1b' gives 'A1b', and "o'neil"
        // gives "O'Neil".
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
        // find gives the first place, so a character repeated in `from` follows its first entry.
        // With from 'abc' and to 'x', 'cab' becomes 'x': 'a' is mapped, 'b' and 'c' have no
        // counterpart and go.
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
    // The side is tested by exclusion: 'T' skips the front, 'L' skips the end, and 'B' does both.
    // Every repeat of the character at a trimmed side goes.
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
    // With length 3, 'AB' stays 'AB' under 'V' and becomes 'AB' plus one blank under 'C' and 'P';
    // 'ABCD' fails under 'V' and 'C' and passes unchanged under 'P'.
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
    // Letters apply in order, so of 'i' and 'c' the last one wins: 'ic' is case-sensitive, 'ci' is
    // not.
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
    // One cache per thread, so no lock is needed. The options are part of the key because the same
    // pattern compiles differently with other match parameters.
    thread_local QHash<QPair<QString, int>, QRegularExpression> cache;
    const QPair<QString, int> key(pattern, int(options));
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    // The Unicode option lets classes such as \w match accented letters. It is the same for every
    // pattern, so the key leaves it out.
    QRegularExpression re(pattern, options | QRegularExpression::UseUnicodePropertiesOption);
    if (!re.isValid()) {
        // The error number is picked by words in the library's message, so this depends on its
        // wording; a message with none of them ends as 12733 with the text attached. An invalid
        // pattern throws before the insert and is never cached.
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
    // Empties the whole cache rather than choosing an entry to drop, which bounds it at 257
    // patterns.
    if (cache.size() > 256)
        cache.clear();
    // The reference points into the cache, so a later call that clears or inserts can invalidate
    // it. Callers here fetch one pattern per call and finish with it before returning.
    return cache.insert(key, re).value();
}

QString matchParameter(Call &c, int i)
{
    return c.count() > i && !c.isNull(i) ? c.text(i) : QString();
}

// A position or occurrence argument: 1 or more (0 or more where `zero` allows).
qint64 countArgument(Call &c, int i, qint64 fallback, bool zero = false)
{
    // The fallback is not checked against the lower limit; only a value that was passed in is.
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
    // The match may be anywhere in the text; a pattern must carry its own anchors to cover all of
    // it.
    c.resultInteger(re.match(c.charValue(0)).hasMatch() ? 1 : 0);
}

// \1 .. \9 of the replacement are the groups of the match; \\ is a backslash.
QString expanded(const QString &replacement, const QRegularExpressionMatch &m)
{
    QString out;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar ch = replacement[i];
        // A backslash at the very end, or before any other character, is copied as it stands.
        if (ch == u'\\' && i + 1 < replacement.size()) {
            const QChar next = replacement[i + 1];
            if (next.isDigit()) {
                // Just one digit is read, so \10 is group 1 followed by '0'. \0 gives the whole
                // match, and a group that does not exist adds nothing.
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
    // last marks the end of the source text already copied to out; what lies before the start
    // position is copied untouched.
    qsizetype last = position - 1;
    qint64 found = 0;
    // Searches the whole text from an offset instead of a cut copy, so ^ does not match at the
    // start position merely because the search begins there.
    auto it = re.globalMatch(s, position - 1);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (occurrence != 0 && ++found != occurrence)
            continue;
        // A skipped match leaves last alone, so its text is copied along with the next piece.
        // Replacing the second digit of 'a1b2c3' with '#' copies 'a1b', adds '#', sets last to 4,
        // and the tail 'c3' completes 'a1b#c3'.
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
    // Group 0 is the whole match, so the valid range runs from 0 to captureCount inclusive.
    if (group > re.captureCount())
        outOfRange(QString::number(group));
    if (position > s.size())
        return c.resultNull();
    qint64 found = 0;
    auto it = re.globalMatch(s, position - 1);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // For 'a1b22' with [a-z]([0-9]+), occurrence 2 is 'b22', and group 1 of it is '22'. With
        // fewer matches than asked for, the loop ends and the result is NULL.
        if (++found == occurrence)
            return c.resultText(m.captured(int(group)));
    }
    c.resultNull();
}

} // namespace talqo::engine::oraclefn
