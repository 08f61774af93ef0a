#include "TDataModule_Library.h"

#include "LanguageDispatcher.h"
#include "QtTranslation.h"
#include "Query.h"
#include "Variant.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace talqo::database {

TDataModule_Library *DataModule_Library = nullptr;

namespace {
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// The role's password goes into the statement as a quoted name: one that a quote or a control
// character could end early is refused rather than escaped.
bool passwordFitsQuotedName(const QString &password)
{
    if (password.isEmpty() || password.size() > 128)
        return false;
    for (const QChar c : password) {
        if (c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}
} // namespace

TDataModule_Library::TDataModule_Library(const ModuleSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main = new ui::LanguageDispatcher(
            {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")},
            this);
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    m_qtTranslation = new ui::QtTranslation(this);
    connect(siLangDispatcher_Main, &ui::LanguageDispatcher::languageChanged, m_qtTranslation,
            [this](int language) { m_qtTranslation->select(qtLocale(language)); });

    Database1 = std::make_unique<data::Database>();
    Database1->setDatabaseName(QStringLiteral("Data_Base"));
    Database1->setParams(designTimeParams(m_settings));
    Database1->setAfterConnect(
            [this](data::Database &database) { Database1AfterConnect(database); });

    DataModuleCreate();
}

// Database1 goes first (releasing an adopted handle, never closing it), then the localizer.
TDataModule_Library::~TDataModule_Library()
{
    Database1.reset();
}

QStringList TDataModule_Library::designTimeParams(const ModuleSettings &settings)
{
    QStringList params = settings.identityParams();
    params << QStringLiteral("NET PROTOCOL=TNS") << QStringLiteral("OPEN MODE=READ/WRITE")
           << QStringLiteral("SCHEMA CACHE SIZE=8") << QStringLiteral("LANGDRIVER=BLLT1PT0")
           << QStringLiteral("SQLQRYMODE=SERVER")
           << QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT")
           << QStringLiteral("SCHEMA CACHE TIME=-1") << QStringLiteral("MAX ROWS=-1")
           << QStringLiteral("BATCH COUNT=200") << QStringLiteral("ENABLE SCHEMA CACHE=FALSE")
           << QStringLiteral("SCHEMA CACHE DIR=") << QStringLiteral("ENABLE BCD=FALSE")
           << QStringLiteral("ENABLE INTEGERS=FALSE") << QStringLiteral("LIST SYNONYMS=NONE")
           << QStringLiteral("ROWSET SIZE=20") << QStringLiteral("BLOBS TO CACHE=6144")
           << QStringLiteral("BLOB SIZE=8192") << QStringLiteral("DEFAULT COMPANY=1");
    return params;
}

QString TDataModule_Library::translationFile(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("traducaodevexpress.ini"));
}

QString TDataModule_Library::installedTranslationFile(const QString &programFolder)
{
    return QDir::cleanPath(QDir(programFolder).filePath(
            QStringLiteral(TALQO_DATADIR_FROM_BINDIR "/traducaodevexpress.ini")));
}

QLocale TDataModule_Library::qtLocale(int language)
{
    switch (language) {
    case 2:
        return QLocale(QLocale::Spanish);
    case 3:
        return QLocale(QLocale::English);
    default:
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

void TDataModule_Library::DataModuleCreate()
{
    loadTranslationFor(QCoreApplication::applicationDirPath());
    m_qtTranslation->select(qtLocale(siLangDispatcher_Main->activeLanguage()));
}

bool TDataModule_Library::loadTranslationFor(const QString &programFolder)
{
    return loadTranslation(translationFile(programFolder))
            || loadTranslation(installedTranslationFile(programFolder));
}

bool TDataModule_Library::loadTranslation(const QString &path)
{
    if (!QFileInfo(path).isFile() || !cxLocalizer.loadFile(path))
        return false;
    cxLocalizer.setLanguageIndex(1);
    cxLocalizer.setActive(true);
    return true;
}

double TDataModule_Library::defaultCompany(const QStringList &params)
{
    const QString entry = data::paramValue(params, QStringLiteral("DEFAULT COMPANY"));
    if (entry.isNull())
        return 1;
    return data::stringToFloat(entry).value_or(1);
}

QString TDataModule_Library::setRoleStatement() const
{
    const QString role = m_settings.requireRoleName();
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}$"));
    if (!identifier.match(role).hasMatch())
        fail(QStringLiteral("Nome de papel inválido na configuração do módulo %1")
                     .arg(m_settings.path()));
    const QString password = m_settings.rolePassword();
    if (!passwordFitsQuotedName(password))
        fail(QStringLiteral("Senha do papel inválida na configuração do módulo %1 (vazia, longa "
                            "demais, ou com aspas duplas ou caracteres de controle)")
                     .arg(m_settings.path()));
    return QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(role, password);
}

void TDataModule_Library::prepareConnection(const QString &databaseName,
                                            const QString &companyParam, const QStringList &params)
{
    data::Query query;
    query.setDatabaseName(databaseName);
    query.setSql({setRoleStatement()});
    query.execSQL();
    query.setSql({QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;")});
    query.execSQL();
    query.setSql(
            {QStringLiteral("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(:%1); END;").arg(companyParam)});
    query.paramByName(companyParam).setAsFloat(defaultCompany(params));
    query.execSQL();
}

void TDataModule_Library::Database1AfterConnect(data::Database &database)
{
    prepareConnection(QStringLiteral("Data_Base"), QStringLiteral("empresa"), database.params());
}

void TDataModule_Library::LocalAfterConnect(data::Database &database)
{
    prepareConnection(database.databaseName(), QStringLiteral("EMPRESA"), database.params());
}

void TDataModule_Library::SetEmpresa(double codigoEmpresa)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSql({QStringLiteral("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(:empresa); END;")});
    query.paramByName(QStringLiteral("empresa")).setAsFloat(codigoEmpresa);
    query.execSQL();
}

std::unique_ptr<data::Database>
TDataModule_Library::CreateAndPrepareDatabase(const QString &pNameDatabaseName)
{
    auto database = std::make_unique<data::Database>(Database1->session());
    database->setDatabaseName(pNameDatabaseName);
    database->setParams(Database1->params());
    database->setAfterConnect([this](data::Database &connected) { LocalAfterConnect(connected); });
    return database;
}

} // namespace talqo::database
