#pragma once

#include <QString>

namespace talqo::suitedb {

// The suite role's password as a setting: made up at random when none is given, and checked
// before it goes into the role's DDL (where it is written as a quoted name).
class RolePassword
{
public:
    // 24 letters and digits from the system's secure random source.
    static QString generate();
    // Empty text when the password can be used; otherwise why not (in Portuguese, for users).
    static QString problem(const QString &password);
    // The password as the quoted form that CREATE ROLE / SET ROLE ... IDENTIFIED BY take.
    static QString quoted(const QString &password);
};

} // namespace talqo::suitedb
