/*
 * Stands in for a database query in the lookup tests, keeping statement and parameters in memory
 * and logging what each open() was given.
 */
#pragma once

#include "StatementQuery.h"

#include <stdexcept>

// A query that runs nothing: it records each statement it opens and fails while a line holds
// failMarker, as a server refusing the statement would.
class FakeQuery : public talqo::lookup::StatementQuery
{
public:
    QStringList sql() const override { return m_sql; }
    void setSql(const QStringList &lines) override
    {
        m_sql = lines;
        isOpen = false;
    }
    QVariantMap parameters() const override { return m_parameters; }
    void setParameter(const QString &name, const QVariant &value) override
    {
        // Names match in any letter case, so setting "A" after "a" replaces the value instead of
        // adding a second entry.
        for (auto it = m_parameters.begin(); it != m_parameters.end(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                it.value() = value;
                return;
            }
        }
        m_parameters.insert(name, value);
    }
    void close() override { isOpen = false; }
    void open() override
    {
        // Logged before the failure check, so refused statements appear in the list too.
        opened.append(m_sql.join(QLatin1Char('\n')));
        openedParameters.append(m_parameters);
        // An empty marker has to be excluded, since every string contains the empty string.
        if (!failMarker.isEmpty() && m_sql.join(QLatin1Char('\n')).contains(failMarker))
            throw std::runtime_error("ORA-00904: \"X\": invalid identifier");
        isOpen = true;
    }

    QString failMarker;
    bool isOpen = false;
    QStringList opened;
    QList<QVariantMap> openedParameters;

private:
    QStringList m_sql;
    QVariantMap m_parameters;
};
