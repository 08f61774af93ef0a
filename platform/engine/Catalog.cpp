#include "Catalog.h"

#include "EngineSchema.h"
#include "SqlText.h"
#include "SqliteStmt.h"

#include <sqlite3.h>

namespace talqo::engine {

namespace {

qint64 pragmaValue(sqlite3 *db, const char *pragma)
{
    SqliteStmt stmt(db, QString::fromLatin1(pragma));
    return stmt.step() ? stmt.value(0).integer : -1;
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
    m_keys.clear();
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
        SqliteStmt stmt(m_db, QStringLiteral("PRAGMA table_info(%1)").arg(SqlText::name(name)));
        while (stmt.step()) {
            Column c;
            c.name = stmt.text(1);
            c.declaredType = stmt.text(2);
            c.type = typeOfDeclaration(c.declaredType);
            c.scale = scaleOfDeclaration(c.declaredType);
            c.precision = precisionOfDeclaration(c.declaredType);
            c.charLength = charLengthOfDeclaration(c.declaredType);
            c.notNull = stmt.value(3).integer != 0;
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

const std::vector<QSet<QString>> &Catalog::keys(const QString &name)
{
    const QString key = name.toUpper();
    auto it = m_keys.find(key);
    if (it != m_keys.end())
        return it.value();
    QSet<QString> notNull;
    for (const Column &c : columns(name)) {
        if (c.notNull)
            notNull.insert(c.name.toUpper());
    }
    std::vector<QSet<QString>> keys;
    if (!isView(name)) {
        QStringList uniqueIndexes;
        {
            // seq, name, unique, origin, partial
            SqliteStmt list(m_db, QStringLiteral("PRAGMA index_list(%1)").arg(SqlText::name(name)));
            while (list.step()) {
                if (list.value(2).integer != 0 && list.value(4).integer == 0)
                    uniqueIndexes << list.text(1);
            }
        }
        for (const QString &index : uniqueIndexes) {
            QSet<QString> columnsOfKey;
            bool usable = true;
            // seqno, cid, name: no name for an expression, which is never a key here
            SqliteStmt info(m_db, QStringLiteral("PRAGMA index_info(%1)").arg(SqlText::name(index)));
            while (info.step()) {
                const QString column = info.text(2).toUpper();
                usable = usable && !column.isEmpty() && notNull.contains(column);
                columnsOfKey.insert(column);
            }
            if (usable && !columnsOfKey.isEmpty())
                keys.push_back(std::move(columnsOfKey));
        }
    }
    return m_keys.insert(key, std::move(keys)).value();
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

int Catalog::precisionOfDeclaration(const QString &declaredType)
{
    const QString t = declaredType.toUpper().remove(u' ');
    if (!t.startsWith(QLatin1String("NUMBER(")) || !t.endsWith(u')'))
        return -1;
    bool ok = false;
    const int precision = t.mid(7, t.size() - 8).section(u',', 0, 0).toInt(&ok);
    return ok ? precision : -1;
}

int Catalog::charLengthOfDeclaration(const QString &declaredType)
{
    const QString t = declaredType.toUpper().remove(u' ');
    if (t == u"CHAR")
        return 1;
    if (!t.startsWith(QLatin1String("CHAR(")) || !t.endsWith(u')'))
        return 0;
    return t.mid(5, t.size() - 6).toInt();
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
