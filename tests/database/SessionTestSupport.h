#pragma once

// Shared by the tests of the module's database code, the module boundary and the host: a small
// suite database, a session on it prepared as the host prepares its own (role, NLS settings,
// company), the module's settings file, and helpers to write "*BDE*" rows and read values.

#include "Connection.h"
#include "DatabaseHandle.h"
#include "ModuleSettings.h"
#include "Statement.h"
#include "SuiteDatabase.h"
#include "SuiteFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace sessiontest {

using talqo::engine::Value;

inline QStringList companies()
{
    return {
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico "
            "Boi Dourado ltda')",
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'FRIGOSUL "
            "ALIMENTOS')",
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Matadouro "
            "São João')",
            "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('TESTE', 1)",
    };
}

// A session as the host opens it: role enabled, NLS settings and the company in force.
inline std::unique_ptr<talqo::data::DatabaseHandle>
hostHandle(const talqo::suitedb::SuiteFixture &fixture, int company = 1,
           const QString &user = QStringLiteral("TESTE"))
{
    auto connection = fixture.connect(user);
    connection->execute(QStringLiteral("SET ROLE TALQO_USER IDENTIFIED BY \"%1\"")
                                .arg(talqo::suitedb::SuiteFixture::rolePassword()));
    connection->execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
    connection->execute(QStringLiteral("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(%1); END;").arg(company));
    return std::make_unique<talqo::data::DatabaseHandle>(std::move(connection));
}

// Rows (name, c_value, n_value) into the session's talqo.talqo_session.
inline void writeSessionRows(talqo::engine::Connection &connection,
                             const QList<std::tuple<QString, QString, int>> &rows)
{
    const auto insert = connection.prepare(QStringLiteral(
            "INSERT INTO TALQO.TALQO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :V)"));
    for (const auto &[name, value, order] : rows) {
        insert->clearBindings();
        insert->bind(QStringLiteral("N"), Value::fromText(name));
        insert->bind(QStringLiteral("C"), value.isNull() ? Value::null() : Value::fromText(value));
        insert->bind(QStringLiteral("V"), Value::fromInteger(order));
        insert->execute();
    }
}

// The first column of every row of a query, as text.
inline QStringList column(talqo::engine::Connection &connection, const QString &query)
{
    const auto statement = connection.prepare(query);
    statement->execute();
    QStringList values;
    while (statement->next()) {
        const Value value = statement->value(0);
        values << (value.isNull() ? QStringLiteral("<null>")
                           : value.isNumber() || value.kind == Value::Kind::Date ? QString::number(
                                     value.isNumber() ? value.toDouble() : value.real, 'g', 15)
                                                                                 : value.text);
    }
    return values;
}

// A module settings file (owner-only) naming the fixture's database and role.
class SettingsFile
{
public:
    explicit SettingsFile(const talqo::suitedb::SuiteFixture &fixture,
                          const QString &user = QStringLiteral("TESTE"))
    {
        m_path = m_dir.filePath(QStringLiteral("desossa.ini"));
        talqo::database::ModuleSettings::create(m_path, fixture.file(), user,
                                                QStringLiteral("TALQO_USER"),
                                                talqo::suitedb::SuiteFixture::rolePassword());
    }
    const QString &path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace sessiontest
