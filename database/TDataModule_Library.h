#pragma once

#include "Database.h"
#include "Localizer.h"
#include "ModuleSettings.h"

#include <QLocale>
#include <QObject>
#include <QStringList>
#include <memory>

namespace talqo::ui {
class LanguageDispatcher;
class QtTranslation;
}

namespace talqo::database {

// The module's shared, non-visual container: the connection object Database1 ("Data_Base")
// through which every statement of the module runs, the language dispatcher whose active language
// DBSync sets, and the localizer of the grid's own texts. It also prepares a connection after it
// connects: role, session language settings and current company.
//
// One instance, DataModule_Library, lives from the module's load to LibExit; freeing it releases
// an adopted handle without closing it.
class TDataModule_Library : public QObject
{
    Q_OBJECT
public:
    // Settings give the role and the identity of a connection that Database1 makes by itself.
    explicit TDataModule_Library(const ModuleSettings &settings = ModuleSettings::load(),
                                 QObject *parent = nullptr);
    ~TDataModule_Library() override;

    ui::LanguageDispatcher *siLangDispatcher_Main;
    std::unique_ptr<data::Database> Database1;
    ui::Localizer cxLocalizer;

    // The design-time parameter list: the identity from the settings, then the driver's entries
    // and the module's DEFAULT COMPANY.
    static QStringList designTimeParams(const ModuleSettings &settings);
    // The optional translation file of the grid's texts in a program's folder.
    static QString translationFile(const QString &programFolder);
    // The same file where an installed copy keeps it: the package's data folder, found relative to
    // the programs' folder.
    static QString installedTranslationFile(const QString &programFolder);
    // The locale of Qt's own texts for a language number of the dispatcher (1 Portuguese of
    // Brazil, 2 Spanish, 3 English); any other number is language 1.
    static QLocale qtLocale(int language);

    // Loads the translation file beside the running program's executable, or else the one of an
    // installed copy, when there is one; puts Qt's own texts in the active language.
    void DataModuleCreate();
    // Loads the translation file found for a program's folder: beside the program, else in the
    // data folder of an installed copy. Returns whether one was loaded.
    bool loadTranslationFor(const QString &programFolder);
    // Loads a translation file into cxLocalizer, selects its language 1 and activates it; a
    // missing file leaves the localizer inactive. Returns whether it was loaded.
    bool loadTranslation(const QString &path);

    // After each connect that Database1 makes by itself: role, NLS settings, company, on
    // "Data_Base". A failing statement stops the sequence and propagates.
    void Database1AfterConnect(data::Database &database);
    // The same three statements for a connection object made by CreateAndPrepareDatabase, on that
    // object's own database name.
    void LocalAfterConnect(data::Database &database);

    // Makes codigoEmpresa the session's current company.
    void SetEmpresa(double codigoEmpresa);

    // A new, unconnected connection object named pNameDatabaseName with a copy of Database1's
    // parameters, prepared by LocalAfterConnect when it connects. Owned by the caller.
    std::unique_ptr<data::Database> CreateAndPrepareDatabase(const QString &pNameDatabaseName);

    // DEFAULT COMPANY of a parameter list as a decimal number with the module's decimal
    // separator; 1 when missing or not a number.
    static double defaultCompany(const QStringList &params);
    // The SET ROLE statement of the settings' role and password; throws std::runtime_error when
    // either is missing or cannot be written safely (the password never appears in the message).
    QString setRoleStatement() const;

private:
    void prepareConnection(const QString &databaseName, const QString &companyParam,
                           const QStringList &params);

    ModuleSettings m_settings;
    // Qt's own texts (dialogs, standard buttons, context menus) follow the active language.
    ui::QtTranslation *m_qtTranslation;
};

// The module-wide instance, from the module's start-up to LibExit.
extern TDataModule_Library *DataModule_Library;

} // namespace talqo::database
