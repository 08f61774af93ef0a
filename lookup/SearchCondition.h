#pragma once

#include <QString>
#include <QStringList>

namespace talqo::lookup {

class StatementQuery;

// How the predicate dialogs write a search: the search column, a case mode, an operator word and
// the word the user typed. The word is always bound as a text parameter, never spliced.
class SearchCondition
{
public:
    enum class CaseMode {
        Upper,     // "&Maiúsculas": Upper(column) against the word in capitals
        Lower,     // "Mi&núsculas": Lower(column) against the word in small letters
        Identical, // "&Idêntico": the bare column against the word as typed
    };

    // The comparison of a condition and the value bound to its parameter.
    struct Predicate
    {
        QString comparison; // e.g. "LIKE :PESQUISA_VALOR"
        QString value;      // e.g. "%ABC%"
    };

    struct Condition
    {
        QString line;      // "WHERE Upper(\"NOME\") LIKE :PESQUISA_VALOR"
        QString parameter; // the parameter's name, without the colon
        QString value;
    };

    inline static const QStringList OperatorWords = {
            QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
    inline static const QString DefaultParameter = QStringLiteral("PESQUISA_VALOR");

    // The comparison for an operator word ("Contendo", "Iniciado", "Finalizado" or a relational
    // operator) against the parameter, and the value to bind.
    static Predicate Predicado(const QString &operador, const QString &valor,
                               const QString &parameter = DefaultParameter);

    // The whole condition line. The parameter's name is chosen so that it does not clash with any
    // parameter of the statement outside its filter section.
    static Condition build(const QStringList &statement, const QString &column, CaseMode mode,
                           const QString &operatorWord, const QString &typedWord);

    // Case conversion of the typed word: only the unaccented letters change; then the blanks and
    // control characters at both ends are removed.
    static QString convertWord(const QString &word, CaseMode mode);
    static QString columnExpression(const QString &column, CaseMode mode);
    static QString parameterNameFor(const QStringList &statement);

    // Filter splice on a query with the condition bound, then open; hourglass on every path.
    static void apply(StatementQuery &query, const QString &column, CaseMode mode,
                      const QString &operatorWord, const QString &typedWord);
};

} // namespace talqo::lookup
