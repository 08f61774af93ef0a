// The preview's report archives: the pages shown kept in a file, and such a file shown again.

#include "TF_Preview.h"

#include "Report.h"
#include "ReportArchive.h"
#include "ReportGenerator.h"
#include "ReportPrinter.h"
#include "ReportViewer.h"
#include "TNumEdit.h"

#include <QDir>
#include <QFileDialog>

#include <stdexcept>

namespace talqo::reports {

namespace {

QString filter()
{
    return QStringLiteral("Arquivo de relatório (*.%1)").arg(report::ReportArchive::suffix());
}

// What the user reads when an archive cannot be written or read.
[[noreturn]] void fail(const report::ReportArchiveError &error)
{
    using Kind = report::ReportArchiveError::Kind;
    const QString file = QDir::toNativeSeparators(error.path());
    QString message;
    switch (error.kind()) {
    case Kind::CannotWrite:
        message = QStringLiteral("Não foi possível gravar o arquivo de relatório %1: %2.")
                          .arg(file, error.reason());
        break;
    case Kind::CannotRead:
        message = QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(file, error.reason());
        break;
    case Kind::NotAnArchive:
        message = QStringLiteral("O arquivo %1 não é um arquivo de relatório.").arg(file);
        break;
    case Kind::NewerVersion:
        message = QStringLiteral("O arquivo de relatório %1 foi gravado por uma versão mais nova do "
                                 "sistema e não pode ser aberto por esta.")
                          .arg(file);
        break;
    case Kind::Damaged:
        message = QStringLiteral("O arquivo de relatório %1 está danificado e não pode ser aberto.")
                          .arg(file);
        break;
    }
    throw std::runtime_error(message.toStdString());
}

} // namespace

void TF_Preview::SalvarArquivo1Click()
{
    if (!ppViewer1->generator())
        return;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar arquivo de relatório"),
                                                report::ReportPrinter::defaultArchiveName(), filter());
    if (path.isEmpty())
        return;
    // A name typed without the suffix gets it, so the open dialog's filter finds the file again.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + report::ReportArchive::suffix();
    SaveArchive(path);
}

void TF_Preview::AbrirArquivo1Click()
{
    const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Abrir arquivo de relatório"),
            QFileInfo(report::ReportPrinter::defaultArchiveName()).path(), filter());
    if (!path.isEmpty())
        OpenArchive(path);
}

void TF_Preview::SaveArchive(const QString &path)
{
    report::ReportGenerator *generator = ppViewer1->generator();
    if (!generator)
        return;
    try {
        report::ReportArchive::write(path, ppViewer1->report()->name(), *generator);
    } catch (const report::ReportArchiveError &error) {
        fail(error);
    }
}

void TF_Preview::OpenArchive(const QString &path)
{
    report::ReportArchive::Contents contents;
    try {
        contents = report::ReportArchive::read(path);
    } catch (const report::ReportArchiveError &error) {
        fail(error);
    }
    auto paper = std::make_unique<report::Report>(contents.title);
    if (!contents.pages.empty())
        paper->setPaperSize(contents.pages.front().paperSize());
    ppViewer1->showPages(paper.get(), std::move(contents.pages));
    m_archiveReport = std::move(paper); // after the viewer has let go of the one before
    NumEdit1->setValue(ppViewer1->currentPage());
}

} // namespace talqo::reports
