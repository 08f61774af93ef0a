#pragma once

#include "Database.h"
#include "DatabaseHandle.h"
#include "SuiteFixture.h"

#include <QStringList>
#include <memory>

// A small suite database opened as the host opens it: a session of `user` lent to the connection
// object "Data_Base" of the default session, which the module's queries find by name.
class DesossaTestDatabase
{
public:
    explicit DesossaTestDatabase(const QStringList &statements = plant(),
                                 const QString &user = QStringLiteral("TESTE"));
    ~DesossaTestDatabase();

    talqo::suitedb::SuiteFixture &fixture() { return m_fixture; }
    talqo::data::Database &database() { return *m_database; }

    // Companies 1 (works with locations), 2 (setting null), 4 (setting 2), 5 (no settings row)
    // granted to TESTE, 3 granted to OUTRO only. Lines: 1 'DESOSSA 01' (company 1, 'D'),
    // 2 'ABATE' (company 1, 'A'), 3 'DESOSSA SUL' (company 2, 'D'), 4 'DESOSSA VALE' (company 3,
    // 'D'; TESTE is assigned to it but not granted the company), 6 'DESOSSA NOVA' (company 1, 'D',
    // nobody assigned). Locations 1 'SALA A', 2 'SALA B'. Families 10 'DESOSSA TRASEIRO',
    // 20 'DESOSSA DIANTEIRO'.
    static QStringList plant();
    // Weighings on 03/03/2025 and 04/03/2025 of products '1001' (company 1, location 1, family
    // 10, line 1) and '2002' (company 2, location 2, family 20, line 3), and '3003' on 04/03
    // (company 1, location 2, family 10, line 1).
    static QStringList weighings();
    // Labelled lots to add to the weighings, for the production tabs: production of '1001' (20 kg)
    // on 03/03/2025 and of '3003' (10 kg) on 04/03, a reprocessed '1001' (15 kg) on 03/03 and a
    // reprinted '3003' (12 kg) on 04/03; all of company 1 (warehouse 1), line 1, location 1,
    // production table 50, 2 pieces each.
    static QStringList lots();

private:
    talqo::suitedb::SuiteFixture m_fixture;
    std::unique_ptr<talqo::data::DatabaseHandle> m_handle;
    std::unique_ptr<talqo::data::Database> m_database;
};
