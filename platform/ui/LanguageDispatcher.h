#pragma once

#include <QObject>
#include <QStringList>

namespace talqo::ui {

// Holds the languages that windows can be translated into, numbered from 1, and the active one.
// Windows that carry translations follow languageChanged; the dispatcher itself changes no text.
class LanguageDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit LanguageDispatcher(const QStringList &languages, QObject *parent = nullptr);

    const QStringList &languages() const { return m_languages; }
    int activeLanguage() const { return m_active; }
    QString activeLanguageName() const { return m_languages.value(m_active - 1); }

    // A number outside 1..count selects language 1.
    void setActiveLanguage(int language);

Q_SIGNALS:
    void languageChanged(int language);

private:
    QStringList m_languages;
    int m_active = 1;
};

} // namespace talqo::ui
