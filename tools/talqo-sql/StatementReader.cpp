/*
 * Collects input lines into one statement and decides at each line whether it ends there. next()
 * takes the kind of statement from firstWord() and lets scan() carry the lexical state from line
 * to line, so a string or a comment may span several lines. That state starts afresh with each
 * call of next(), while the line number runs on through the whole input.
 */
#include "StatementReader.h"

namespace talqo::tools {

namespace {

bool isOnlySlash(const QString &line)
{
    return line.trimmed() == QLatin1String("/");
}

// The first word of a text, comments and blanks skipped; empty when there is none yet.
QString firstWord(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i].isSpace()) {
            ++i;
        } else if (QStringView(text).mid(i).startsWith(u"--")) {
            // A line comment without its line break counts as unfinished, which is why next()
            // appends '\n' to the text it passes in.
            const qsizetype end = text.indexOf(u'\n', i);
            if (end < 0)
                return {};
            i = end + 1;
        } else if (QStringView(text).mid(i).startsWith(u"/*")) {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                return {};
            i = end + 2;
        } else {
            qsizetype end = i;
            while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_'))
                ++end;
            // At least one character is taken: text starting with '(' gives "(", not the empty
            // result that callers read as nothing to run.
            return text.mid(i, qMax<qsizetype>(end - i, 1)).toUpper();
        }
    }
    return {};
}

} // namespace

StatementReader::StatementReader(QTextStream &in) : m_in(in) { }

qsizetype StatementReader::scan(const QString &line)
{
    qsizetype last = -1;
    bool lastIsNormal = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const QChar following = i + 1 < line.size() ? line[i + 1] : QChar();
        switch (m_state) {
        case Lexical::Normal:
            // The rest of the line is a comment and the state stays Normal for the next line. For
            // "select 1; -- x" the result is 8, the index of the ';'.
            if (c == u'-' && following == u'-')
                return lastIsNormal ? last : -1;
            if (c == u'/' && following == u'*') {
                m_state = Lexical::Comment;
                ++i;
                continue;
            }
            if (c == u'\'')
                m_state = Lexical::String;
            else if (c == u'"')
                m_state = Lexical::QuotedName;
            if (!c.isSpace()) {
                last = i;
                // An opening quote has already changed m_state above, so it does not count as a
                // character in Normal state.
                lastIsNormal = m_state == Lexical::Normal;
            }
            break;
        case Lexical::String:
            last = i;
            lastIsNormal = false;
            if (c == u'\'') {
                if (following == u'\'')
                    ++i; // a doubled quote stays inside the string
                else
                    m_state = Lexical::Normal;
            }
            break;
        case Lexical::QuotedName:
            last = i;
            lastIsNormal = false;
            if (c == u'"')
                m_state = Lexical::Normal;
            break;
        case Lexical::Comment:
            if (c == u'*' && following == u'/') {
                m_state = Lexical::Normal;
                ++i;
            }
            break;
        }
    }
    return lastIsNormal ? last : -1;
}

bool StatementReader::next(Statement &statement)
{
    QString text;
    bool started = false;
    bool kindKnown = false;
    bool block = false;
    int firstLine = 0;
    m_state = Lexical::Normal;

    auto finish = [&](const QString &body) {
        statement.text = body;
        // Trailing blanks and a final line break are no part of the statement.
        while (!statement.text.isEmpty() && statement.text.back().isSpace())
            statement.text.chop(1);
        statement.firstLine = firstLine;
        statement.block = block;
        return true;
    };

    for (;;) {
        if (m_prompt)
            m_prompt(started);
        QString line;
        if (!m_in.readLineInto(&line)) {
            // End of input: what is left runs if it holds more than blanks and comments.
            if (started && !firstWord(text + u'\n').isEmpty())
                return finish(text);
            return false;
        }
        ++m_lineNumber;
        if (line.endsWith(u'\r'))
            line.chop(1);

        if (!started) {
            if (line.trimmed().isEmpty() || isOnlySlash(line))
                continue;
            // A comment line also starts a statement, so firstLine can be the line of a leading
            // comment, which stays in the text.
            started = true;
            firstLine = m_lineNumber;
        }
        // m_state is what the previous line left behind; a '/' line within an open string or
        // comment is ordinary text.
        if (m_state == Lexical::Normal && isOnlySlash(line)) {
            if (!firstWord(text + u'\n').isEmpty())
                return finish(text);
            text.clear(); // only comments: nothing to run
            started = false;
            continue;
        }
        // Settled before the ';' test below, so that "begin null; end;" on one line is already
        // known as a block and is not ended by its last ';'.
        if (!kindKnown) {
            const QString word = firstWord(text + line + u'\n');
            if (!word.isEmpty()) {
                kindKnown = true;
                block = word == QLatin1String("BEGIN") || word == QLatin1String("DECLARE");
            }
        }
        // Needed for the lines of a block too, because it keeps m_state right for the '/' test on
        // the next line.
        const qsizetype last = scan(line);
        // left(last) drops the ';' together with any comment that follows it on the line.
        if (!block && last >= 0 && line[last] == u';')
            return finish(text + line.left(last));
        text += line + u'\n';
    }
}

} // namespace talqo::tools
