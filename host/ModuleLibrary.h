#pragma once

#include <QString>

namespace talqo::host {

// The module loaded with dlopen and its three entry points. Calls go straight through: the
// module's errors reach the caller as exceptions (DBSync, the window opening).
class ModuleLibrary
{
public:
    ModuleLibrary() = default;
    ~ModuleLibrary(); // unloads without LibExit only if the caller never called it
    ModuleLibrary(const ModuleLibrary &) = delete;
    ModuleLibrary &operator=(const ModuleLibrary &) = delete;

    // The module of the running program: defaultPathFor(the executable's folder).
    static QString defaultPath();
    // The module beside the programs of `programFolder`: in the private library folder of an
    // installed copy when it is there, else ../lib/libtalqo_desossa.so, as in a build tree.
    static QString defaultPathFor(const QString &programFolder);

    // Loads the library (its start-up runs) and resolves the entry points; false with
    // errorString() when it cannot.
    bool load(const QString &path);
    bool isLoaded() const { return m_library != nullptr; }
    QString errorString() const { return m_error; }

    void dbSync(void *handle);
    void openQueryWindow(bool modal);
    // LibExit, then dlclose. Nothing of the module may be called afterwards.
    void exitAndUnload();

private:
    using DBSyncFunction = void (*)(void *, void *, void *);
    using OpenFunction = void (*)(void *, unsigned char);
    using ExitFunction = void (*)();

    void *m_library = nullptr;
    DBSyncFunction m_dbSync = nullptr;
    OpenFunction m_open = nullptr;
    ExitFunction m_exit = nullptr;
    bool m_exited = false;
    QString m_error;
};

} // namespace talqo::host
