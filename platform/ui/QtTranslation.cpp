/*
 * Keeps at most one Qt translator installed for the process: select() drops the old one before
 * trying the next, and the destructor drops the last.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace talqo::ui {

QtTranslation::QtTranslation(QObject *parent) : QObject(parent) {}

QtTranslation::~QtTranslation()
{
    remove();
}

QString QtTranslation::catalogueFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool QtTranslation::select(const QLocale &locale)
{
    // Done before any early return, so English and a failed load both leave nothing installed.
    remove();
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return false;
    auto *translator = new QTranslator(this);
    // Looks for qtbase_pt_BR.qm, then qtbase_pt.qm, and so on down the locale's fallbacks.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), catalogueFolder())) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    m_translator = translator;
    return true;
}

void QtTranslation::remove()
{
    if (!m_translator)
        return;
    QCoreApplication::removeTranslator(m_translator);
    // The translator is also a child of this object; deleting it here detaches it, so QObject's
    // destructor won't free it again.
    delete m_translator;
    m_translator = nullptr;
}

} // namespace talqo::ui
