#include "ModuleLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace talqo::host {

ModuleLibrary::~ModuleLibrary()
{
    exitAndUnload();
}

QString ModuleLibrary::defaultPath()
{
    return defaultPathFor(QCoreApplication::applicationDirPath());
}

QString ModuleLibrary::defaultPathFor(const QString &programFolder)
{
    const QDir folder(programFolder);
    const QString installed = QDir::cleanPath(folder.absoluteFilePath(
            QStringLiteral(TALQO_PRIVATE_LIBDIR_FROM_BINDIR "/libtalqo_desossa.so")));
    if (QFileInfo::exists(installed))
        return installed;
    return folder.absoluteFilePath(QStringLiteral("../lib/libtalqo_desossa.so"));
}

bool ModuleLibrary::load(const QString &path)
{
    m_library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library) {
        m_error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    m_dbSync = reinterpret_cast<DBSyncFunction>(dlsym(m_library, "DBSync"));
    m_open = reinterpret_cast<OpenFunction>(
            dlsym(m_library, "Ex_F_ConsultaEntradaProducaoDesossa"));
    m_exit = reinterpret_cast<ExitFunction>(dlsym(m_library, "LibExit"));
    if (!m_dbSync || !m_open || !m_exit) {
        m_error = QStringLiteral("%1 does not export DBSync, Ex_F_ConsultaEntradaProducaoDesossa "
                                 "and LibExit")
                          .arg(path);
        dlclose(std::exchange(m_library, nullptr));
        return false;
    }
    m_exited = false;
    return true;
}

void ModuleLibrary::dbSync(void *handle)
{
    m_dbSync(nullptr, handle, nullptr);
}

void ModuleLibrary::openQueryWindow(bool modal)
{
    m_open(nullptr, modal ? 1 : 0);
}

void ModuleLibrary::exitAndUnload()
{
    if (!m_library)
        return;
    if (!m_exited) {
        m_exit();
        m_exited = true;
    }
    dlclose(std::exchange(m_library, nullptr));
}

} // namespace talqo::host
