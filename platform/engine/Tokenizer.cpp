#include "Tokenizer.h"

#include "EngineError.h"

#include <array>

namespace talqo::engine {

namespace {

// Character classes of the ASCII range; every other character is a letter of a name when Unicode
// calls it a letter, and illegal otherwise.
enum CharClass : unsigned char {
    CcSpace,
    CcMinus,
    CcLParen,
    CcRParen,
    CcComma,
    CcDot,
    CcSemi,
    CcPlus,
    CcStar,
    CcSlash,
    CcPipe,
    CcEq,
    CcLt,
    CcGt,
    CcBang,
    CcCaret,
    CcQuote,
    CcDQuote,
    CcDigit,
    CcIdent,
    CcColon,
    CcIllegal,
};

constexpr auto buildClassTable()
{
    std::array<CharClass, 128> t{};
    for (auto &c : t)
        c = CcIllegal;
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = CcIdent;
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = CcIdent;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = CcDigit;
    t['_'] = t['$'] = t['#'] = CcIdent;
    t[' '] = t['\t'] = t['\n'] = t['\r'] = t['\f'] = t['\v'] = CcSpace;
    t['-'] = CcMinus;
    t['('] = CcLParen;
    t[')'] = CcRParen;
    t[','] = CcComma;
    t['.'] = CcDot;
    t[';'] = CcSemi;
    t['+'] = CcPlus;
    t['*'] = CcStar;
    t['/'] = CcSlash;
    t['|'] = CcPipe;
    t['='] = CcEq;
    t['<'] = CcLt;
    t['>'] = CcGt;
    t['!'] = CcBang;
    t['^'] = CcCaret;
    t['\''] = CcQuote;
    t['"'] = CcDQuote;
    t[':'] = CcColon;
    return t;
}

constexpr std::array<CharClass, 128> classTable = buildClassTable();

inline CharClass classOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return classTable[u];
    if (c.isLetter() || c.isMark())
        return CcIdent;
    if (c.isSpace())
        return CcSpace;
    return CcIllegal;
}

inline bool isIdentChar(QChar c)
{
    const CharClass cc = classOf(c);
    return cc == CcIdent || cc == CcDigit;
}

inline bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Length of a number: digits, an optional fraction, an optional exponent.
int numberLength(const QChar *z, int n)
{
    int i = 0;
    while (i < n && isDigit(z[i]))
        ++i;
    if (i < n && z[i] == u'.') {
        ++i;
        while (i < n && isDigit(z[i]))
            ++i;
    }
    if (i < n && (z[i] == u'e' || z[i] == u'E')) {
        int j = i + 1;
        if (j < n && (z[j] == u'+' || z[j] == u'-'))
            ++j;
        if (j < n && isDigit(z[j])) {
            while (j < n && isDigit(z[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

// Length of a quoted token starting at z[0] == quote, a doubled quote standing for one; 0 when
// the closing quote is missing.
int quotedLength(const QChar *z, int n, QChar quote)
{
    for (int i = 1; i < n; ++i) {
        if (z[i] == quote) {
            if (i + 1 < n && z[i + 1] == quote) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return 0;
}

} // namespace

int Tokenizer::tokenLength(const QChar *z, int n, TokenKind *kind, bool *skip)
{
    *skip = false;
    *kind = TokenKind::End;
    switch (classOf(z[0])) {
    case CcSpace: {
        int i = 1;
        while (i < n && classOf(z[i]) == CcSpace)
            ++i;
        *skip = true;
        return i;
    }
    case CcMinus:
        if (n > 1 && z[1] == u'-') {
            int i = 2;
            while (i < n && z[i] != u'\n')
                ++i;
            *skip = true;
            return i;
        }
        *kind = TokenKind::Minus;
        return 1;
    case CcLParen: {
        // "(+)" marks an outer-joined column; blanks may stand inside.
        int i = 1;
        while (i < n && classOf(z[i]) == CcSpace)
            ++i;
        if (i < n && z[i] == u'+') {
            int j = i + 1;
            while (j < n && classOf(z[j]) == CcSpace)
                ++j;
            if (j < n && z[j] == u')') {
                *kind = TokenKind::OuterJoin;
                return j + 1;
            }
        }
        *kind = TokenKind::LeftParen;
        return 1;
    }
    case CcRParen:
        *kind = TokenKind::RightParen;
        return 1;
    case CcComma:
        *kind = TokenKind::Comma;
        return 1;
    case CcDot:
        if (n > 1 && isDigit(z[1])) {
            *kind = TokenKind::Number;
            return numberLength(z, n);
        }
        *kind = TokenKind::Dot;
        return 1;
    case CcSemi:
        *kind = TokenKind::Semicolon;
        return 1;
    case CcPlus:
        *kind = TokenKind::Plus;
        return 1;
    case CcStar:
        *kind = TokenKind::Star;
        return 1;
    case CcSlash:
        if (n > 1 && z[1] == u'*') {
            for (int i = 2; i + 1 < n; ++i) {
                if (z[i] == u'*' && z[i + 1] == u'/') {
                    *skip = true;
                    return i + 2;
                }
            }
            return 0; // unterminated comment
        }
        *kind = TokenKind::Slash;
        return 1;
    case CcPipe:
        if (n > 1 && z[1] == u'|') {
            *kind = TokenKind::Concat;
            return 2;
        }
        return 0;
    case CcEq:
        *kind = TokenKind::Equal;
        return 1;
    case CcLt:
        if (n > 1 && z[1] == u'=') {
            *kind = TokenKind::LessEq;
            return 2;
        }
        if (n > 1 && z[1] == u'>') {
            *kind = TokenKind::NotEqual;
            return 2;
        }
        *kind = TokenKind::Less;
        return 1;
    case CcGt:
        if (n > 1 && z[1] == u'=') {
            *kind = TokenKind::GreaterEq;
            return 2;
        }
        *kind = TokenKind::Greater;
        return 1;
    case CcBang:
    case CcCaret:
        if (n > 1 && z[1] == u'=') {
            *kind = TokenKind::NotEqual;
            return 2;
        }
        return 0;
    case CcQuote:
        *kind = TokenKind::String;
        return quotedLength(z, n, u'\'');
    case CcDQuote: {
        *kind = TokenKind::QuotedIdentifier;
        const int len = quotedLength(z, n, u'"');
        return len > 2 ? len : 0; // "" names nothing
    }
    case CcDigit:
        *kind = TokenKind::Number;
        return numberLength(z, n);
    case CcIdent: {
        int i = 1;
        while (i < n && isIdentChar(z[i]))
            ++i;
        *kind = TokenKind::Identifier;
        return i;
    }
    case CcColon:
        if (n > 1 && z[1] == u'=') {
            *kind = TokenKind::Assign;
            return 2;
        }
        if (n > 1 && isIdentChar(z[1])) {
            int i = 2;
            while (i < n && isIdentChar(z[i]))
                ++i;
            *kind = TokenKind::Parameter;
            return i;
        }
        return 0;
    case CcIllegal:
        break;
    }
    return 0;
}

std::vector<Token> Tokenizer::tokenize(const QString &text)
{
    std::vector<Token> tokens;
    const QChar *z = text.constData();
    const int n = int(text.size());
    int offset = 0;
    int line = 1;
    int lineStart = 0;
    while (offset < n) {
        TokenKind kind;
        bool skip;
        const int len = tokenLength(z + offset, n - offset, &kind, &skip);
        const int column = offset - lineStart + 1;
        if (len == 0) {
            const QChar c = z[offset];
            QString what;
            if (c == u'\'')
                what = QStringLiteral("unterminated string");
            else if (c == u'"')
                what = QStringLiteral("invalid quoted identifier");
            else if (c == u'/')
                what = QStringLiteral("unterminated comment");
            else
                what = QStringLiteral("invalid character \"%1\"").arg(c);
            throw EngineError(ErrorCode::InvalidSql,
                              QStringLiteral("invalid SQL: %1 at line %2, column %3")
                                      .arg(what)
                                      .arg(line)
                                      .arg(column));
        }
        if (!skip)
            tokens.push_back(Token{kind, offset, len, line, column});
        for (int i = offset; i < offset + len; ++i) {
            if (z[i] == u'\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        offset += len;
    }
    const int column = offset - lineStart + 1;
    tokens.push_back(Token{TokenKind::End, n, 0, line, column});
    return tokens;
}

QString Tokenizer::unquote(QStringView tokenText)
{
    if (tokenText.size() < 2)
        return tokenText.toString();
    const QChar quote = tokenText.front();
    QString out;
    out.reserve(tokenText.size() - 2);
    for (qsizetype i = 1; i + 1 < tokenText.size(); ++i) {
        out.append(tokenText[i]);
        if (tokenText[i] == quote)
            ++i; // a doubled quote stands for one
    }
    return out;
}

} // namespace talqo::engine
