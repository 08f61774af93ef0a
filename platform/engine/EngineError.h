#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <string>

namespace talqo::engine {

// A failure reported the way the suite's server reports it: an ORA-style code and a message.
// text() is the raw message ("ORA-00942: table or view does not exist") that callers show or
// hand on to the server's message function.
class EngineError : public std::exception
{
public:
    EngineError(int code, const QString &message);

    int code() const { return m_code; }
    const QString &message() const { return m_message; }
    QString text() const;

    // The one way the translator and the parser fail at a place of the statement text: the
    // message followed by "(line L, column C)".
    [[noreturn]] static void raiseAt(int code, const QString &message, int line, int column);
    // ORA-00600 "internal error code, arguments: [a], [b]": a failure the engine has no code
    // for, such as an exception caught where SQLite called the engine.
    static EngineError internal(const QStringList &arguments);
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    int m_code;
    QString m_message;
    std::string m_what;
};

// Codes the engine raises. Server routines may raise any code of their own (20000-20999).
namespace ErrorCode {
constexpr int UniqueConstraint = 1;         // ORA-00001
constexpr int InvalidIdentifier = 904;      // ORA-00904
constexpr int InvalidSql = 900;             // ORA-00900 (untranslatable text; message names token and position)
constexpr int MissingExpression = 936;      // ORA-00936
constexpr int TooManyArguments = 939;       // ORA-00939: too many arguments for function
constexpr int ExpressionTooDeep = 3095;     // ORA-03095: expression level is too deep
constexpr int TableNotFound = 942;          // ORA-00942
constexpr int InsufficientPrivileges = 1031; // ORA-01031
constexpr int InvalidNumber = 1722;          // ORA-01722
constexpr int DivisorIsZero = 1476;          // ORA-01476
constexpr int DateFormatNotRecognized = 1821; // ORA-01821
constexpr int LiteralDoesNotMatchFormat = 1861; // ORA-01861
constexpr int InvalidRolePassword = 1979;    // ORA-01979
constexpr int RoleNotGranted = 1924;         // ORA-01924
constexpr int NotConnected = 3114;           // ORA-03114
constexpr int UserRequestedCancel = 1013;    // ORA-01013: the statement was stopped (interrupt, cancel)
constexpr int ValueTooLarge = 12899;         // ORA-12899
constexpr int CannotInsertNull = 1400;       // ORA-01400
constexpr int Internal = 600;                // ORA-00600: anything the underlying store reports that maps to nothing else
constexpr int MustDeclare = 6550;            // PLS / ORA-06550 for an unknown procedure in a block
constexpr int NameAlreadyUsed = 955;         // ORA-00955: name is already used by an existing object
constexpr int ColumnAmbiguous = 918;         // ORA-00918: column ambiguously defined
constexpr int NotAllVariablesBound = 1008;   // ORA-01008
constexpr int IllegalVariableName = 1036;    // ORA-01036: illegal variable name/number
constexpr int IndexNotFound = 1418;          // ORA-01418: specified index does not exist
constexpr int RoleNotFound = 1919;           // ORA-01919: role does not exist
constexpr int SequenceNotFound = 2289;       // ORA-02289: sequence does not exist
constexpr int CurrvalNotDefined = 8002;      // ORA-08002: CURRVAL not yet defined in this session
constexpr int OuterJoinTwoTables = 1468;     // ORA-01468: a predicate may reference only one outer-joined table
constexpr int OuterJoinCycle = 1416;         // ORA-01416: two tables cannot be outer-joined to each other
constexpr int NotEnoughValues = 947;         // ORA-00947
constexpr int TooManyValues = 913;           // ORA-00913
constexpr int InvalidAlterSessionOption = 2248; // ORA-02248
constexpr int InvalidNlsEnvironment = 12705; // ORA-12705: invalid environment specified
constexpr int TooManyListExpressions = 1795; // ORA-01795: more than 1000 expressions in a list
constexpr int InconsistentDatatypes = 932;   // ORA-00932: inconsistent datatypes
constexpr int NotGroupByExpression = 979;    // ORA-00979
constexpr int SingleRowSubquery = 1427;      // ORA-01427: single-row subquery returns more than one row
constexpr int PrecisionExceeded = 1438;      // ORA-01438: value larger than specified precision
constexpr int ConcatenationTooLong = 1489;   // ORA-01489: result of string concatenation is too long
constexpr int NotAValidDay = 1846;           // ORA-01846: not a valid day of the week
constexpr int ResourceBusy = 54;             // ORA-00054: resource busy and acquire with NOWAIT specified
constexpr int UsingColumnQualified = 25154;  // ORA-25154: column part of USING clause cannot have qualifier
constexpr int ValueOutOfRange = 25137;       // ORA-25137: data value out of range
constexpr int TrimSetTooLong = 30001;        // ORA-30001: trim set should have only one character
constexpr int InvalidExtractField = 30076;   // ORA-30076: invalid extract field for extract source
constexpr int RegularExpression = 12725;     // ORA-12725: unmatched parentheses in regular expression
constexpr int OuterJoinInOr = 1719;          // ORA-01719: outer join operator (+) not allowed in operand of OR or IN
} // namespace ErrorCode

} // namespace talqo::engine
