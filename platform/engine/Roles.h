#pragma once

#include <QString>
#include <vector>

namespace talqo::engine {

class Connection;

// Roles of the suite database: created with an optional password, granted to users (or PUBLIC),
// enabled for a session by SET ROLE.
class Roles
{
public:
    struct Enable
    {
        QString role;     // upper-case unless quoted
        bool identified = false;
        QString password;
    };

    static void create(Connection &c, const QString &role, bool identified, const QString &password);
    static void grant(Connection &c, const QString &role, const QString &grantee);
    // Checks every role (exists, granted to the session's user or PUBLIC, password) before
    // enabling any; the enabled set becomes exactly these roles.
    static void setRoles(Connection &c, const std::vector<Enable> &roles);
};

} // namespace talqo::engine
