#include "TypeInference.h"

#include "EngineError.h"
#include "OracleFunctionCatalog.h"

#include <QRegularExpression>
#include <algorithm>

namespace talqo::engine {

namespace {

const char *typeName(ColumnType t)
{
    switch (t) {
    case ColumnType::Number:
        return "NUMBER";
    case ColumnType::Text:
        return "CHAR";
    case ColumnType::Date:
        return "DATE";
    case ColumnType::Unknown:
        break;
    }
    return "UNKNOWN";
}

QString upperName(const Expr &e)
{
    QStringList parts;
    for (const Identifier &id : e.name)
        parts << id.normalized();
    return parts.join(u'.').toUpper();
}

// The places of two exact operands combined: the larger for + and -, the sum for *.
int combinedScale(const QString &op, int l, int r)
{
    if (l < 0 || r < 0)
        return -1;
    return op == u"*" ? l + r : std::max(l, r);
}

// The type of a call whose type is its result's alone.
ExprType resultType(OracleFunction::Type type, const std::vector<ExprType> &arguments)
{
    switch (type) {
    case OracleFunction::Type::WholeNumber:
        return ExprType::number(0);
    case OracleFunction::Type::Text:
        return ExprType::text();
    case OracleFunction::Type::Date:
        return ExprType::date();
    case OracleFunction::Type::FirstArgument: {
        ExprType t = arguments.empty() ? ExprType {} : arguments[0];
        t.charLength = 0;
        return t;
    }
    default:
        return ExprType::number();
    }
}

// Dates take + and - of a number, and - of a date; nothing else.
void checkDateArithmetic(const Expr &e, const ExprType &l, const ExprType &r)
{
    if (!l.isDate() && !r.isDate())
        return;
    if (e.op == u"+" && l.isDate() && r.isDate())
        EngineError::raiseAt(975, QStringLiteral("date + date not allowed"), e.line, e.column);
    const bool valid
            = (e.op == u"+" && !(l.isDate() && r.isDate())) || (e.op == u"-" && l.isDate());
    if (!valid)
        EngineError::raiseAt(ErrorCode::InconsistentDatatypes,
                             QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"),
                             e.line, e.column);
}

} // namespace

TypeInference::TypeInference(const QHash<QString, ExprType> &parameters) : m_parameters(parameters)
{
}

ExprType TypeInference::typeOf(const Expr &e) const
{
    const auto it = m_types.find(&e);
    return it == m_types.end() ? ExprType {} : it->second;
}

ExprType TypeInference::infer(const Expr &e, const Leaf &leaf)
{
    if (const auto it = m_types.find(&e); it != m_types.end())
        return it->second;
    const ExprType t = compute(e, leaf);
    m_types[&e] = t;
    return t;
}

ExprType TypeInference::numberLiteral(const QString &text)
{
    if (text.contains(u'e', Qt::CaseInsensitive))
        return ExprType::number();
    const qsizetype dot = text.indexOf(u'.');
    return ExprType::number(dot < 0 ? 0 : int(text.size() - dot - 1));
}

ExprType TypeInference::arithmetic(const QString &op, const ExprType &l, const ExprType &r)
{
    // A value of unknown type (a parameter not yet bound) may be a date: + and - stay unknown.
    if (op == u"+") {
        if (l.isDate() || r.isDate())
            return ExprType::date();
        if (!l.isKnown() || !r.isKnown())
            return {};
    } else if (op == u"-") {
        if (l.isDate())
            return r.isDate() ? ExprType::number() : r.isKnown() ? ExprType::date() : ExprType {};
        if (!l.isKnown() || !r.isKnown())
            return {};
    }
    if (op == u"/")
        return ExprType::number();
    return ExprType::number(l.isNumber() && r.isNumber() ? combinedScale(op, l.scale, r.scale)
                                                         : -1);
}

ExprType TypeInference::branches(const Expr &at, const std::vector<ExprType> &types)
{
    ExprType result;
    for (const ExprType &t : types) {
        if (!t.isKnown())
            continue;
        if (!result.isKnown()) {
            result = t;
            continue;
        }
        if (t.type != result.type) {
            EngineError::raiseAt(ErrorCode::InconsistentDatatypes,
                                 QStringLiteral("inconsistent datatypes: expected %1 got %2")
                                         .arg(QLatin1String(typeName(result.type)),
                                              QLatin1String(typeName(t.type))),
                                 at.line, at.column);
        }
        result.scale = result.scale == t.scale
                ? t.scale
                : combinedScale(QStringLiteral("+"), result.scale, t.scale);
        result.charLength = 0;
    }
    return result;
}

ExprType TypeInference::compute(const Expr &e, const Leaf &leaf)
{
    auto inferAll = [&](const ExprList &list) {
        for (const auto &x : list)
            infer(*x, leaf);
    };
    switch (e.kind) {
    case ExprKind::Number:
        return numberLiteral(e.text);
    case ExprKind::String:
        return ExprType::text();
    case ExprKind::Date:
        return ExprType::date();
    case ExprKind::Null:
    case ExprKind::Star:
        return {};
    case ExprKind::Parameter:
        return m_parameters.value(e.text);
    case ExprKind::Column:
    case ExprKind::Subquery:
        return leaf(e);
    case ExprKind::Function:
        return function(e, leaf);
    case ExprKind::Unary: {
        const ExprType x = infer(*e.left, leaf);
        if (e.op == u"NOT")
            return {};
        return ExprType::number(x.isNumber() ? x.scale : -1);
    }
    case ExprKind::Binary: {
        const ExprType l = infer(*e.left, leaf);
        const ExprType r = infer(*e.right, leaf);
        if (e.op == u"||")
            return ExprType::text();
        if (e.op == u"+" || e.op == u"-" || e.op == u"*" || e.op == u"/") {
            checkDateArithmetic(e, l, r);
            return arithmetic(e.op, l, r);
        }
        return {}; // a condition
    }
    case ExprKind::Case: {
        if (e.left)
            infer(*e.left, leaf);
        std::vector<ExprType> results;
        for (size_t i = 0; i + 1 < e.list.size(); i += 2) {
            infer(*e.list[i], leaf);
            results.push_back(infer(*e.list[i + 1], leaf));
        }
        if (e.right)
            results.push_back(infer(*e.right, leaf));
        return branches(e, results);
    }
    case ExprKind::In:
    case ExprKind::Quantified:
    case ExprKind::Row:
        if (e.left)
            infer(*e.left, leaf);
        inferAll(e.list);
        return {};
    case ExprKind::Between:
    case ExprKind::Like:
        infer(*e.left, leaf);
        infer(*e.right, leaf);
        if (e.third)
            infer(*e.third, leaf);
        return {};
    case ExprKind::IsNull:
        infer(*e.left, leaf);
        return {};
    case ExprKind::Exists:
        return {};
    }
    return {};
}

ExprType TypeInference::castTarget(const Expr &e) const
{
    static const QRegularExpression castType(
            QStringLiteral("^([A-Z0-9_]+)(?:\\((\\d+|\\*)(?:,(-?\\d+))?\\))?$"));
    const auto m = castType.match(e.text);
    const QString base = m.captured(1);
    if (base == u"NUMBER" || base == u"NUMERIC" || base == u"DECIMAL")
        return ExprType::number(m.captured(3).isEmpty() ? (m.captured(2).isEmpty() ? -1 : 0)
                                                        : std::max(0, m.captured(3).toInt()));
    if (base == u"INTEGER" || base == u"INT" || base == u"SMALLINT")
        return ExprType::number(0);
    if (base == u"FLOAT")
        return ExprType::number();
    if (base == u"DATE" || base == u"TIMESTAMP")
        return ExprType::date();
    ExprType t = ExprType::text();
    if (base == u"CHAR")
        t.charLength = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    return t;
}

ExprType TypeInference::function(const Expr &e, const Leaf &leaf)
{
    std::vector<ExprType> a;
    for (const auto &x : e.list)
        a.push_back(infer(*x, leaf));
    if (e.withinGroup) {
        for (const OrderItem &o : e.withinGroup->orderBy)
            infer(*o.expr, leaf);
    }
    const QString name = upperName(e);
    const auto firstKnown = [&](size_t from) {
        for (size_t i = from; i < a.size(); ++i) {
            if (a[i].isKnown())
                return a[i];
        }
        return ExprType {};
    };
    if (e.name.size() > 1)
        return leaf(e);
    const OracleFunction *f = OracleFunction::find(name);
    if (!f)
        return e.starArgument ? ExprType::number(0) : leaf(e);
    switch (f->type) {
    case OracleFunction::Type::Number:
    case OracleFunction::Type::WholeNumber:
    case OracleFunction::Type::Text:
    case OracleFunction::Type::Date:
    case OracleFunction::Type::FirstArgument:
        return e.starArgument ? ExprType::number(0) : resultType(f->type, a);
    case OracleFunction::Type::FixedText:
        return ExprType::text();
    case OracleFunction::Type::FixedDate:
        return ExprType::date();
    case OracleFunction::Type::Condition:
        return {};
    case OracleFunction::Type::Decode: {
        // The first result's type; a NULL first result makes it text.
        if (a.size() < 3)
            return {};
        if (e.list[2]->kind == ExprKind::Null)
            return ExprType::text();
        ExprType t = a[2];
        for (size_t i = 4; i < a.size(); i += 2)
            t.scale = combinedScale(QStringLiteral("+"), t.scale,
                                    a[i].isNumber() ? a[i].scale : -1);
        if (a.size() % 2 == 0 && t.isNumber())
            t.scale = combinedScale(QStringLiteral("+"), t.scale,
                                    a.back().isNumber() ? a.back().scale : -1);
        t.charLength = 0;
        return t;
    }
    case OracleFunction::Type::FirstKnown: {
        ExprType t = firstKnown(0);
        if (t.isNumber()) {
            for (const ExprType &x : a)
                t.scale = combinedScale(QStringLiteral("+"), t.scale, x.isNumber() ? x.scale : -1);
        }
        t.charLength = 0;
        return t;
    }
    case OracleFunction::Type::SecondKnown: {
        ExprType t = firstKnown(1);
        t.charLength = 0;
        return t;
    }
    case OracleFunction::Type::Branches:
        return branches(e, a);
    case OracleFunction::Type::Cast:
        return castTarget(e);
    case OracleFunction::Type::TruncRound: {
        if (a.empty())
            return {};
        if (a[0].isDate() || (a.size() == 2 && a[1].isText()))
            return ExprType::date();
        if (!a[0].isKnown())
            return {};
        if (a.size() == 1)
            return ExprType::number(0);
        const Expr &places = *e.list[1];
        if (places.kind == ExprKind::Number && numberLiteral(places.text).isWhole())
            return ExprType::number(places.text.toInt());
        return ExprType::number();
    }
    case OracleFunction::Type::Sum:
        return ExprType::number(!a.empty() && a[0].isWhole() ? 0 : -1);
    }
    return leaf(e);
}

} // namespace talqo::engine
