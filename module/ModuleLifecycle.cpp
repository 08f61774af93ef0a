#include "ModuleLifecycle.h"

#include "Application.h"
#include "ClockCheck.h"
#include "DataError.h"
#include "DatabaseHandle.h"
#include "FormatSettings.h"
#include "LanguageDispatcher.h"
#include "LocalClock.h"
#include "MessageLog.h"
#include "MessageService.h"
#include "SessionQueries.h"
#include "SharedErrorWindow.h"
#include "SharedLookupDialogs.h"
#include "TDataModule_Library.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"

#include <QApplication>
#include <QRegularExpression>
#include <QWidget>

namespace talqo::module {

QPointer<deboning::TF_ConsultaEntradaProducaoDesossa> F_ConsultaEntradaProducaoDesossa;

namespace {
using database::DataModule_Library;
using database::TDataModule_Library;

ui::Application *s_application = nullptr;
QPointer<QWidget> s_hiddenWindow;

// One module-wide instance: made at start-up, freed by LibExit (its reference cleared first), and
// told of every DBSync (the error window installs its exception handler there).
struct SharedInstance
{
    const char *name;
    void (*create)(ui::Application *owner);
    void (*free)();
    void (*onSync)();
};

// The module-wide instances, in start-up order; LibExit frees them in the same order.
const SharedInstance sharedInstances[] = {
        // F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report, in order.
        {"F_PesquisaGlobal..F_PesquisaGlobal5Report",
         [](ui::Application *owner) { lookup::createSharedLookupDialogs(*owner); },
         [] { lookup::freeSharedLookupDialogs(); }, nullptr},
        // Every DBSync makes its Translate the application's exception handler; freeing it
        // detaches the handler first.
        {"F_Erro", [](ui::Application *owner) { errors::createErrorWindow(*owner); },
         [] { errors::freeErrorWindow(); },
         [] { errors::installErrorHandler(*s_application); }},
        {"DataModule_Library",
         [](ui::Application *owner) {
             DataModule_Library = new TDataModule_Library(database::ModuleSettings::load(), owner);
         },
         [] { delete std::exchange(DataModule_Library, nullptr); }, nullptr},
};

TDataModule_Library &dataModule()
{
    if (!DataModule_Library)
        throw data::DataError(QStringLiteral("The module has not been started"));
    return *DataModule_Library;
}
} // namespace

void ModuleLifecycle::startUp()
{
    if (s_application)
        return;
    MessageLog::installFromEnvironment();
    s_application = new ui::Application;
    for (const SharedInstance &instance : sharedInstances)
        instance.create(s_application);
    data::FormatSettings settings = data::FormatSettings::current();
    settings.shortDatePattern = QStringLiteral("dd/mm/yyyy");
    data::FormatSettings::setCurrent(settings);
}

bool ModuleLifecycle::isStarted()
{
    return s_application != nullptr;
}

ui::Application *ModuleLifecycle::application()
{
    return s_application;
}

QWidget *ModuleLifecycle::hiddenWindow()
{
    return s_hiddenWindow;
}

QStringList ModuleLifecycle::paramLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // The text's last line break ends its last line rather than starting an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

int ModuleLifecycle::languageOf(const QStringList &params)
{
    bool ok = false;
    const int language = data::paramValue(params, QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    return ok ? language : 1;
}

void ModuleLifecycle::dbSync(void *handle)
{
    startUp();
    if (!s_hiddenWindow) {
        s_hiddenWindow = new QWidget;
        s_hiddenWindow->setObjectName(QStringLiteral("TApplication"));
        s_application->adoptWindow(s_hiddenWindow);
    }
    for (const SharedInstance &instance : sharedInstances) {
        if (instance.onSync)
            instance.onSync();
    }

    data::Database &database1 = *dataModule().Database1;
    auto *adopted = static_cast<data::DatabaseHandle *>(handle);
    database1.close(); // a handle adopted earlier is released, not closed
    database1.setHandle(adopted);
    const QString params = database::SincronizaParametrosBDE();
    // The parameter list can change only while no handle is held.
    database1.setHandle(nullptr);
    database1.setParams(paramLines(params));
    database1.setHandle(adopted);

    dataModule().siLangDispatcher_Main->setActiveLanguage(languageOf(database1.params()));
}

void ModuleLifecycle::openQueryWindow(bool modal)
{
    using deboning::TF_ConsultaEntradaProducaoDesossa;
    startUp();
    QPointer<TF_ConsultaEntradaProducaoDesossa> window
            = framework::TF_Single_Form5::Create<TF_ConsultaEntradaProducaoDesossa>();
    s_application->adoptWindow(window);
    F_ConsultaEntradaProducaoDesossa = window;

    double server = 0;
    try {
        server = database::DataServidor().dayCount();
    } catch (...) {
        ui::Application::freeNow(window); // never shown: nothing of it stays behind
        throw;
    }
    const double local = LocalClock::now();

    if (!modal) {
        window->setAttribute(Qt::WA_DeleteOnClose); // a closed modeless window is freed
        window->show();
        return;
    }
    if (ClockCheck::tooFarApart(server, local))
        ui::MessageService::warning(QString::fromUtf8(ClockWarning));
    else
        ui::Application::showModal(window);
    ui::Application::freeNow(window);
}

void ModuleLifecycle::libExit()
{
    if (!s_application)
        return;
    for (const SharedInstance &instance : sharedInstances)
        instance.free();
    // Windows still open (modeless ones, the hidden window) go with the application object, and
    // with it the exception handler: nothing may reach the module's code once it is unloaded.
    delete std::exchange(s_application, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace talqo::module
