#include "PrintFailure.h"

#include <stdexcept>

namespace talqo::reports {

QString PrintFailure::message(const report::ReportPrinter::Outcome &outcome)
{
    if (outcome.toFile)
        return QStringLiteral("O relatório não foi gravado: não foi possível gravar o arquivo "
                              "\"%1\". Verifique se a pasta existe e permite gravação e se há "
                              "espaço em disco, ou escolha outro arquivo.")
                .arg(outcome.destination);
    return QStringLiteral("O relatório não foi impresso: a impressora \"%1\" recusou o trabalho. "
                          "Verifique a impressora ou escolha outra.")
            .arg(outcome.destination);
}

void PrintFailure::raiseIfFailed(const report::ReportPrinter::Outcome &outcome)
{
    if (outcome.status == report::ReportPrinter::Outcome::Failed)
        throw std::runtime_error(message(outcome).toStdString());
}

} // namespace talqo::reports
