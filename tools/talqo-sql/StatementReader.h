#pragma once

#include <QString>
#include <QTextStream>
#include <functional>

namespace talqo::tools {

// Splits a console's input into statements, line by line, as a DBA's SQL console does:
// a statement ends at a ';' that ends a line (outside strings, quoted names and comments; the
// ';' is not part of the text); a block that starts with BEGIN or DECLARE ends at a line holding
// only '/' (its own ';'s stay). A '/' line also ends a statement still open. Text left at the
// end of the input is a last statement. Reads only as far as it needs, so it suits a terminal.
class StatementReader
{
public:
    struct Statement
    {
        QString text;
        int firstLine = 0; // 1-based line of the input where it starts
        bool block = false;
    };

    explicit StatementReader(QTextStream &in);

    // Called before each line is read: continuation is true inside a statement.
    void setPrompt(std::function<void(bool continuation)> prompt) { m_prompt = std::move(prompt); }

    // The next statement, or false at the end of the input.
    bool next(Statement &statement);

private:
    enum class Lexical { Normal, String, QuotedName, Comment };

    // Follows strings and comments through one line; returns the index of the line's last
    // character outside comments and blanks that ends it in Normal state, else -1.
    qsizetype scan(const QString &line);

    QTextStream &m_in;
    std::function<void(bool)> m_prompt;
    Lexical m_state = Lexical::Normal;
    int m_lineNumber = 0;
};

} // namespace talqo::tools
