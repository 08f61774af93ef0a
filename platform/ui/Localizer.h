#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace talqo::ui {

// Translates the grid's own texts from an optional ini-style file:
//
//   [Português (Brasil)]        one section per language, numbered from 0 in file order
//   GridNoData=<Sem dados>      text identifier = translation; ';' or '#' starts a comment line
//
// Inactive until a file is loaded and it is activated; while inactive every text is the built-in
// one. The active localizer is the one the grid consults (Localizer::text).
class Localizer
{
public:
    Localizer() = default;
    ~Localizer();
    Localizer(const Localizer &) = delete;
    Localizer &operator=(const Localizer &) = delete;

    // Reads the file; false (and nothing changed) when it is missing or unreadable.
    bool loadFile(const QString &path);
    // Reads the text of a file; files that are not valid UTF-8 are read as Latin-1.
    void loadText(const QString &text);

    QStringList languages() const;
    int languageIndex() const { return m_languageIndex; }
    void setLanguageIndex(int index) { m_languageIndex = index; }

    bool isActive() const;
    void setActive(bool active);

    // The translation of id in the selected language, or builtIn when inactive or not translated.
    QString translate(const QString &id, const QString &builtIn) const;

    // The localizer that is active in the process, or none.
    static const Localizer *active();
    // Text through the active localizer, or builtIn when there is none.
    static QString text(const QString &id, const QString &builtIn);

private:
    struct Language
    {
        QString name;
        QHash<QString, QString> texts;
    };
    QList<Language> m_languages;
    int m_languageIndex = 0;
};

} // namespace talqo::ui
