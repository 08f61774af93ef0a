#pragma once

#include <QLocale>
#include <QObject>

class QTranslator;

namespace talqo::ui {

// Qt's own texts (standard buttons, the file and print dialogs, the text fields' context menus) in
// one language, from the catalogue that Qt ships for it (qtbase_<language>.qm in Qt's translations
// folder; Debian package qt6-translations-l10n). Translators are process-wide: what this object
// installs is in force for every window of the process while the object lives, and is removed when
// it is freed or another language is selected.
class QtTranslation : public QObject
{
    Q_OBJECT
public:
    explicit QtTranslation(QObject *parent = nullptr);
    ~QtTranslation() override;

    // Installs the catalogue of the locale's language, replacing the one this object installed
    // before. English needs none: false, and Qt's built-in texts show. False too when no catalogue
    // for the language is found, after removing the previous one, so the texts are never a mix of
    // two languages.
    bool select(const QLocale &locale);
    bool isInstalled() const { return m_translator != nullptr; }

    // Where Qt's catalogues are looked for: Qt's own translations folder.
    static QString catalogueFolder();

private:
    void remove();

    QTranslator *m_translator = nullptr;
};

} // namespace talqo::ui
