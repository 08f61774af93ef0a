/*
 * Parses ini-style text into one table of texts per language and looks texts up in the selected
 * one. A single pointer, shared by the process, names the active instance; a lookup through
 * another instance or for an unknown id gives the built-in text.
 */
#include "Localizer.h"

#include <QFile>
#include <QStringDecoder>

namespace talqo::ui {

namespace {
const Localizer *s_active = nullptr;

QString unquoted(const QString &value)
{
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}
} // namespace

Localizer::~Localizer()
{
    // Otherwise the pointer would outlive its object.
    if (s_active == this)
        s_active = nullptr;
}

bool Localizer::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    loadText(text);
    return true;
}

void Localizer::loadText(const QString &text)
{
    m_languages.clear();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            m_languages.append(Language{line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Entries ahead of the first section have no language to go to and are skipped, as are
        // lines without an identifier.
        if (equals <= 0 || m_languages.isEmpty())
            continue;
        // Split at the first equals sign: A="x = y" stores x = y under A.
        m_languages.last().texts.insert(line.left(equals).trimmed(),
                                        unquoted(line.mid(equals + 1).trimmed()));
    }
}

QStringList Localizer::languages() const
{
    QStringList names;
    for (const auto &language : m_languages)
        names.append(language.name);
    return names;
}

bool Localizer::isActive() const
{
    return s_active == this;
}

void Localizer::setActive(bool active)
{
    if (active)
        s_active = this;
    else if (s_active == this)
        s_active = nullptr;
}

QString Localizer::translate(const QString &id, const QString &builtIn) const
{
    // setLanguageIndex() takes any number, so the range is checked here.
    if (!isActive() || m_languageIndex < 0 || m_languageIndex >= m_languages.size())
        return builtIn;
    return m_languages.at(m_languageIndex).texts.value(id, builtIn);
}

const Localizer *Localizer::active()
{
    return s_active;
}

QString Localizer::text(const QString &id, const QString &builtIn)
{
    return s_active ? s_active->translate(id, builtIn) : builtIn;
}

} // namespace talqo::ui
