#include "Catalog.h"

#include "EngineSchema.h"
#include "SqliteStmt.h"

#include <sqlite3.h>

namespace talqo::engine {

namespace {

qint64 pragmaValue(sqlite3 *db, const char *pragma)
{
    SqliteStmt stmt(db, QString::fromLatin1(pragma));
    return stmt.step() ? stmt.value(0).integer : -1;
}

QString quoted(const QString &name)
{
    QString out = name;
    out.replace(u'"', QLatin1String("\"\""));
    return u'"' + out + u'"';
}

} // namespace

Catalog::Catalog(sqlite3 *db) : m_db(db) { }

bool Catalog::refresh()
{
    const qint64 main = pragmaValue(m_db, "PRAGMA main.schema_version");
    const qint64 temp = pragmaValue(m_db, "PRAGMA temp.schema_version");
    if (main == m_schemaVersion && temp == m_tempSchemaVersion)
        return false;
    m_schemaVersion = main;
    m_tempSchemaVersion = temp;
    m_loaded = false;
    m_objects.clear();
    m_bareNames.clear();
    m_columns.clear();
    QSet<QString> entries = schemaEntries();
    const bool additionsOnly = onlyAdditions(m_schemaEntries, entries);
    m_schemaEntries = std::move(entries);
    return !additionsOnly;
}

QSet<QString> Catalog::schemaEntries() const
{
    QSet<QString> entries;
    SqliteStmt stmt(m_db, QStringLiteral("SELECT 'main', type, name, sql FROM main.sqlite_schema UNION ALL "
                                         "SELECT 'temp', type, name, sql FROM temp.sqlite_schema"));
    while (stmt.step()) {
        entries.insert(QStringList{stmt.text(0), stmt.text(1), stmt.text(2), stmt.text(3)}.join(
                QChar(0x1f)));
    }
    return entries;
}

// True when `after` keeps every entry of `before` as it was and what it adds answers to no name
// (full, or bare for tables and views) that an entry of `before` answers to.
bool Catalog::onlyAdditions(const QSet<QString> &before, const QSet<QString> &after)
{
    const auto names = [](const QString &entry) {
        const QStringList parts = entry.split(QChar(0x1f));
        const QString name = parts.value(2).toUpper();
        QStringList out{name};
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot > 0 && (parts.value(1) == u"table" || parts.value(1) == u"view"))
            out << name.mid(dot + 1);
        return out;
    };
    QSet<QString> taken;
    for (const QString &entry : before) {
        if (!after.contains(entry))
            return false;
        for (const QString &name : names(entry))
            taken.insert(name);
    }
    for (const QString &entry : after) {
        if (before.contains(entry))
            continue;
        for (const QString &name : names(entry)) {
            if (taken.contains(name))
                return false;
        }
    }
    return true;
}

void Catalog::load()
{
    if (m_loaded)
        return;
    m_objects.clear();
    m_bareNames.clear();
    SqliteStmt stmt(m_db, QStringLiteral(
                                  "SELECT name, type, 0 FROM main.sqlite_schema WHERE type IN "
                                  "('table', 'view', 'index') UNION ALL SELECT name, type, 1 FROM "
                                  "temp.sqlite_schema WHERE type IN ('table', 'view', 'index')"));
    while (stmt.step()) {
        Object o{stmt.text(0), stmt.text(1), stmt.value(2).integer != 0};
        const QString key = o.name.toUpper();
        if (o.type != u"index") {
            const qsizetype dot = key.lastIndexOf(u'.');
            if (dot > 0)
                m_bareNames[key.mid(dot + 1)].append(o.name);
        }
        // A per-session table hides a stored one of the same name, as SQLite resolves it.
        if (!m_objects.contains(key) || o.temporary)
            m_objects.insert(key, o);
    }
    m_loaded = true;
}

const Catalog::Object *Catalog::find(const QString &name)
{
    load();
    auto it = m_objects.constFind(name.toUpper());
    return it == m_objects.constEnd() ? nullptr : &it.value();
}

QString Catalog::sqliteName(const QualifiedName &name)
{
    QStringList parts;
    for (const Identifier &id : name)
        parts << id.normalized();
    return parts.join(u'.');
}

std::optional<QString> Catalog::resolveTable(const QualifiedName &name)
{
    const QString full = sqliteName(name);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (const Object *o = find(full); o && o->type != u"index")
            return o->name;
        if (name.size() == 1) {
            const QStringList candidates = m_bareNames.value(full.toUpper());
            if (candidates.size() == 1)
                return candidates.first();
        }
        // A per-session table another connection defined after this one opened.
        if (attempt == 0 && EngineSchema::createTemporaryTable(m_db, full))
            m_loaded = false;
        else
            break;
    }
    return std::nullopt;
}

std::optional<QString> Catalog::resolveIndex(const QualifiedName &name)
{
    if (const Object *o = find(sqliteName(name)); o && o->type == u"index")
        return o->name;
    return std::nullopt;
}

bool Catalog::exists(const QString &name)
{
    return find(name) != nullptr;
}

bool Catalog::isView(const QString &name)
{
    const Object *o = find(name);
    return o && o->type == u"view";
}

bool Catalog::isTemporary(const QString &name)
{
    const Object *o = find(name);
    return o && o->temporary;
}

const std::vector<Catalog::Column> &Catalog::columns(const QString &name)
{
    const QString key = name.toUpper();
    auto it = m_columns.find(key);
    if (it != m_columns.end())
        return it.value();
    std::vector<Column> columns;
    {
        SqliteStmt stmt(m_db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(name)));
        while (stmt.step()) {
            Column c;
            c.name = stmt.text(1);
            c.declaredType = stmt.text(2);
            c.type = typeOfDeclaration(c.declaredType);
            c.scale = scaleOfDeclaration(c.declaredType);
            columns.push_back(c);
        }
    }
    if (isView(name)) {
        // Computed columns of a view have no declared type; the engine noted them at CREATE VIEW.
        SqliteStmt stmt(m_db, QStringLiteral("SELECT \"POSITION\", \"TYPE\" FROM \"%1\" WHERE "
                                             "\"VIEW_NAME\" = ?")
                                      .arg(QLatin1String(EngineSchema::viewColumns)));
        stmt.bind(1, Value::fromText(name));
        while (stmt.step()) {
            const qint64 position = stmt.value(0).integer;
            if (position >= 0 && position < qint64(columns.size())
                && columns[size_t(position)].type == ColumnType::Unknown)
                columns[size_t(position)].type = typeOfDeclaration(stmt.text(1));
        }
    }
    return m_columns.insert(key, std::move(columns)).value();
}

int Catalog::scaleOfDeclaration(const QString &declaredType)
{
    const QString t = declaredType.toUpper().remove(u' ');
    if (t == u"INTEGER")
        return 0;
    if (!t.startsWith(QLatin1String("NUMBER(")) || !t.endsWith(u')'))
        return -1;
    const QStringList parts = t.mid(7, t.size() - 8).split(u',');
    bool ok = false;
    const int scale = parts.size() == 2 ? parts[1].toInt(&ok) : 0;
    return parts.size() == 1 || ok ? scale : -1;
}

ColumnType Catalog::typeOfDeclaration(const QString &declaredType)
{
    const QString t = declaredType.toUpper();
    if (t.isEmpty())
        return ColumnType::Unknown;
    if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP")))
        return ColumnType::Date;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB"))
        || t.contains(QLatin1String("TEXT")))
        return ColumnType::Text;
    if (t.startsWith(QLatin1String("NUMBER")) || t.contains(QLatin1String("INT"))
        || t.startsWith(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("DECIMAL"))
        || t.startsWith(QLatin1String("REAL")) || t.startsWith(QLatin1String("FLOAT"))
        || t.startsWith(QLatin1String("DOUBLE")))
        return ColumnType::Number;
    return ColumnType::Unknown;
}

} // namespace talqo::engine
