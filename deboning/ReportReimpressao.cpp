#include "ReportReimpressao.h"

namespace talqo::deboning {

ReportReimpressao::ReportReimpressao()
    : ReportReprocesso(
            QStringLiteral("ReportReimpressao"), QStringLiteral("Reimpressão da Desossa"),
            {QStringLiteral("ppLabel43"), QStringLiteral("ppLabel59"), QStringLiteral("ppLabel60"),
             QStringLiteral("ppGroupHeaderReimpressaoData"),
             QStringLiteral("ppGroupFooterReimpressaoData"), QStringLiteral("ppGHReimpressao")},
            39.4, 44.2)
{
}

} // namespace talqo::deboning
