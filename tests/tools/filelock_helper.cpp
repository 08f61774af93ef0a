// Another program holding a suite database file locked, for the broken-files tests: opens FILE
// as a program with exclusive access does (exclusive locking mode, an exclusive transaction),
// prints "locked", keeps the lock until its standard input is closed, then rolls back and ends.
// Nothing of the file changes. A failure goes to standard error with status 1.
//
//   filelock_helper FILE

#include <sqlite3.h>

#include <cstdio>
#include <initializer_list>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: filelock_helper FILE\n", stderr);
        return 1;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s: %s\n", argv[1], sqlite3_errmsg(db));
        return 1;
    }
    for (const char *sql : {"PRAGMA locking_mode = EXCLUSIVE", "BEGIN EXCLUSIVE"}) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
            return 1;
        }
    }
    std::puts("locked");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}
