#pragma once

#include <QString>
#include <QStringView>

namespace talqo::engine {

enum class TokenKind : unsigned char {
    End,
    Identifier,       // unquoted: compared upper-cased
    QuotedIdentifier, // "Name": kept as written
    String,           // 'text' with '' for a quote
    Number,
    Parameter,        // :name or :1
    LeftParen,
    RightParen,
    Comma,
    Dot,
    Semicolon,
    Plus,
    Minus,
    Star,
    Slash,
    Concat,    // ||
    Equal,     // =
    NotEqual,  // <> != ^=
    Less,      // <
    LessEq,    // <=
    Greater,   // >
    GreaterEq, // >=
    OuterJoin, // (+), blanks allowed inside
    Assign,    // :=
};

// One token of a statement: where it lies in the source text and where a person would look for it.
struct Token
{
    TokenKind kind = TokenKind::End;
    int offset = 0;
    int length = 0;
    int line = 1;   // 1-based
    int column = 1; // 1-based, in characters

    QStringView text(const QString &source) const { return QStringView(source).mid(offset, length); }
};

} // namespace talqo::engine
