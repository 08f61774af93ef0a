/*
 * Corrects the requested number first and compares it afterwards, so asking for 9 of 3 languages
 * while 1 is active signals nothing.
 */
#include "LanguageDispatcher.h"

namespace talqo::ui {

LanguageDispatcher::LanguageDispatcher(const QStringList &languages, QObject *parent)
    : QObject(parent), m_languages(languages)
{
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language < 1 || language > m_languages.size())
        language = 1;
    if (language == m_active)
        return;
    m_active = language;
    Q_EMIT languageChanged(language);
}

} // namespace talqo::ui
