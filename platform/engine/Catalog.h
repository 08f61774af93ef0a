#pragma once

#include "Expr.h"
#include "Value.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

struct sqlite3;

namespace talqo::engine {

// What the translator needs to know of the database's objects: which tables and views exist
// under which SQLite name, and their columns with types. Oracle's schema.table is stored as the one
// SQLite table "SCHEMA.TABLE". Reloaded whenever the database's schema changes.
class Catalog
{
public:
    struct Column
    {
        QString name;
        QString declaredType; // as stored: NUMBER(10,2), VARCHAR2(60), DATE, ...
        ColumnType type = ColumnType::Unknown;
        int scale = -1; // NUMBER(p, s) and INTEGER: decimals the server keeps; -1: any
        int precision = -1; // NUMBER(p, s): digits the server keeps; -1: any
        int charLength = 0; // CHAR(n): blank-padded to n; 0 for every other type
        bool notNull = false;
    };

    explicit Catalog(sqlite3 *db);

    // Notices a change of the database's schema since the last call and then forgets its cache.
    // True when the change may alter a translation made before it: an object dropped or redefined,
    // or one added under a name (or bare name) an existing object already answers to. Objects added
    // under new names, such as a session's copies of its per-session tables, change no translation.
    bool refresh();

    // The SQLite name of a table or view: SCHEMA.NAME for a qualified name; for a bare name the
    // object of that name, else the one object named *.NAME (a public synonym). A per-session table
    // defined by another connection since this one opened is created here on first use.
    std::optional<QString> resolveTable(const QualifiedName &name);
    // The SQLite name an object of that Oracle name gets, whether it exists or not.
    static QString sqliteName(const QualifiedName &name);

    bool exists(const QString &sqliteName);
    bool isView(const QString &sqliteName);
    bool isTemporary(const QString &sqliteName);
    std::optional<QString> resolveIndex(const QualifiedName &name);

    const std::vector<Column> &columns(const QString &sqliteName);
    // The column sets that identify one row of a table: its primary key and unique indexes whose
    // columns are all NOT NULL (a unique index lets NULLs repeat). Upper-case column names; none
    // for a view.
    const std::vector<QSet<QString>> &keys(const QString &sqliteName);

    static ColumnType typeOfDeclaration(const QString &declaredType);
    static int scaleOfDeclaration(const QString &declaredType);
    static int precisionOfDeclaration(const QString &declaredType); // NUMBER(p[, s]): p; else -1
    static int charLengthOfDeclaration(const QString &declaredType); // CHAR(n): n; else 0

private:
    struct Object
    {
        QString name; // as stored
        QString type; // table, view, index
        bool temporary = false;
    };
    void load();
    const Object *find(const QString &name);
    QSet<QString> schemaEntries() const;
    static bool onlyAdditions(const QSet<QString> &before, const QSet<QString> &after);

    sqlite3 *m_db;
    bool m_loaded = false;
    qint64 m_schemaVersion = -1;
    qint64 m_tempSchemaVersion = -1;
    QSet<QString> m_schemaEntries; // "store|type|name|sql" of every object, as of the last refresh
    QHash<QString, Object> m_objects;          // key: upper-case name
    QHash<QString, QStringList> m_bareNames;   // NAME -> objects named *.NAME
    QHash<QString, std::vector<Column>> m_columns;
    QHash<QString, std::vector<QSet<QString>>> m_keys;
};

} // namespace talqo::engine
