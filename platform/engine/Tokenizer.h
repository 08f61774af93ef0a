#pragma once

#include "Token.h"

#include <vector>

namespace talqo::engine {

// Splits Oracle SQL text into tokens. Blanks and comments (-- to the end of the line, /* ... */,
// hints alike) are skipped; what remains is identifiers, strings, numbers, :parameters and
// operators. Works on the text in place: a character-class table and one switch per token.
class Tokenizer
{
public:
    // All tokens of text, ending with one End token. Throws EngineError(InvalidSql) for an
    // unterminated string, quoted name or comment, or a character SQL does not use.
    static std::vector<Token> tokenize(const QString &text);

    // Length of the token at z[0] (n characters available) and its kind; *skip is true for blanks
    // and comments. A length of 0 with kind End means an illegal or unterminated token.
    static int tokenLength(const QChar *z, int n, TokenKind *kind, bool *skip);

    // The value of a String token ('it''s' -> it's) and of a QuotedIdentifier ("a""b" -> a"b).
    static QString unquote(QStringView tokenText);
};

} // namespace talqo::engine
