/*
 * Turns a column, a case mode, an operator word and a typed word into one WHERE line plus a
 * parameter to bind. The word is converted first, then given its wildcards, while the column gets
 * the matching case function, so both sides are compared in the same form. apply runs the whole
 * sequence on a query: build, splice, set the statement, bind, open.
 */
#include "SearchCondition.h"

#include "HourglassCursor.h"
#include "MarkerStatement.h"
#include "StatementQuery.h"

#include <QRegularExpression>

namespace talqo::lookup {

// For ABC, Contendo binds %ABC%, Iniciado ABC% and Finalizado %ABC, all with LIKE. Any other word
// becomes the operator text itself, so "<=" gives "<= :PESQUISA_VALOR" with the value unchanged.
SearchCondition::Predicate SearchCondition::Predicado(const QString &operador, const QString &valor,
                                                      const QString &parameter)
{
    const QString bound = QLatin1Char(':') + parameter;
    const QString like = QStringLiteral("LIKE ") + bound;
    const QString any = QStringLiteral("%");
    if (operador == QLatin1String("Contendo"))
        return {like, any + valor + any};
    if (operador == QLatin1String("Iniciado"))
        return {like, valor + any};
    if (operador == QLatin1String("Finalizado"))
        return {like, any + valor};
    return {operador + QLatin1Char(' ') + bound, valor};
}

SearchCondition::Condition SearchCondition::build(const QStringList &statement,
                                                  const QString &column, CaseMode mode,
                                                  const QString &operatorWord,
                                                  const QString &typedWord)
{
    const QString parameter = parameterNameFor(statement);
    // Converting before the wildcards are added matters for the trimming: " abc " becomes ABC and
    // then %ABC%, with no blanks left between the percent signs.
    const Predicate predicate = Predicado(operatorWord, convertWord(typedWord, mode), parameter);
    return {QStringLiteral("WHERE ") + columnExpression(column, mode) + QLatin1Char(' ')
                    + predicate.comparison,
            parameter, predicate.value};
}

QString SearchCondition::convertWord(const QString &word, CaseMode mode)
{
    // Only a to z and A to Z are shifted, so "ação" in capitals becomes "AçãO".
    QString converted = word;
    for (QChar &c : converted) {
        const char16_t u = c.unicode();
        if (mode == CaseMode::Upper && u >= u'a' && u <= u'z')
            c = QChar(u - u'a' + u'A');
        else if (mode == CaseMode::Lower && u >= u'A' && u <= u'Z')
            c = QChar(u - u'A' + u'a');
    }
    // Trimming happens in every mode, Identical included, and a word of blanks alone ends up
    // empty.
    qsizetype begin = 0;
    qsizetype end = converted.size();
    while (begin < end && converted.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && converted.at(end - 1).unicode() <= u' ')
        --end;
    return converted.mid(begin, end - begin);
}

QString SearchCondition::columnExpression(const QString &column, CaseMode mode)
{
    const QString quoted = MarkerStatement::quotedIdentifier(column);
    switch (mode) {
    case CaseMode::Upper:
        return QStringLiteral("Upper(") + quoted + QLatin1Char(')');
    case CaseMode::Lower:
        return QStringLiteral("Lower(") + quoted + QLatin1Char(')');
    case CaseMode::Identical:
        break;
    }
    return quoted;
}

QString SearchCondition::parameterNameFor(const QStringList &statement)
{
    // The filter section holds the previous search's condition, which the splice replaces.
    QStringList kept = statement;
    const int order = MarkerStatement::locateMarker(kept, MarkerStatement::OrderMarker);
    const int filter = MarkerStatement::locateMarker(kept, MarkerStatement::FilterMarker);
    // Dropping the old filter section lets a repeated search reuse its parameter name instead of
    // clashing with itself. The section ends at the ordering marker if that lies below, otherwise
    // at the last line.
    if (filter >= 0)
        kept.remove(filter, (order > filter ? order : int(kept.size())) - filter);
    const QString text = kept.join(QLatin1Char('\n'));
    QString name = DefaultParameter;
    for (int suffix = 1;; ++suffix) {
        // The lookahead keeps :PESQUISA_VALOR_1 from counting as a use of :PESQUISA_VALOR. Case is
        // ignored because parameter names match without regard to it.
        const QRegularExpression used(QStringLiteral(":") + name + QStringLiteral("(?![A-Za-z0-9_$#])"),
                                      QRegularExpression::CaseInsensitiveOption);
        if (!used.match(text).hasMatch())
            return name;
        // If the statement already uses the default name and its _1 form, the result is
        // PESQUISA_VALOR_2.
        name = DefaultParameter + QLatin1Char('_') + QString::number(suffix);
    }
}

void SearchCondition::apply(StatementQuery &query, const QString &column, CaseMode mode,
                            const QString &operatorWord, const QString &typedWord)
{
    ui::HourglassCursor hourglass;
    QStringList lines = query.sql();
    const Condition condition = build(lines, column, mode, operatorWord, typedWord);
    MarkerStatement::spliceFilter(lines, condition.line);
    // The statement is replaced before binding, since the new condition names the parameter.
    query.setSql(lines);
    query.setParameter(condition.parameter, condition.value);
    query.open();
}

} // namespace talqo::lookup
