#include "TF_ConsultaEntradaProducaoDesossa.h"

#include "Application.h"
#include "CheckBox.h"
#include "DataGridView.h"
#include "DataSource.h"
#include "DateEdit.h"
#include "DesossaLookupStatements.h"
#include "DesossaReport.h"
#include "EntradaStatementChoice.h"
#include "FamilyLabel.h"
#include "Field.h"
#include "GridColumn.h"
#include "ItensProduzidosStatement.h"
#include "LongWork.h"
#include "LookupComboBox.h"
#include "MessageService.h"
#include "OrdemLookupStatement.h"
#include "OrdemProducaoLoad.h"
#include "PeriodCheck.h"
#include "ProducaoPorLocal.h"
#include "Query.h"
#include "Session.h"
#include "Database.h"
#include "RadioGroup.h"
#include "ResultTab.h"
#include "SpeedButton.h"
#include "TNumEdit.h"
#include "TabSearch.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>

#include <limits>

namespace talqo::deboning {

namespace {

const QString DataBase = QStringLiteral("Data_Base");

} // namespace

TF_ConsultaEntradaProducaoDesossa::~TF_ConsultaEntradaProducaoDesossa() = default;

void TF_ConsultaEntradaProducaoDesossa::connectHandlers()
{
    // The combo box also reports a close-up when it is disabled or hidden with its list shut;
    // only a list the user could have opened counts.
    const auto userCanClose
            = [](const QWidget *box) { return box->isEnabled() && box->isVisible(); };
    on(DBLookupComboBox2, &ui::LookupComboBox::closeUp, [this, userCanClose] {
        if (userCanClose(DBLookupComboBox2))
            DBLookupComboBox2CloseUp();
    });
    on(dbLookLocalP, &ui::LookupComboBox::closeUp, [this, userCanClose] {
        if (userCanClose(dbLookLocalP))
            dbLookLocalPCloseUp();
    });
    on(NumEdit2, &framework::TNumEdit::OnExit, [this] { NumEdit2Exit(); });
    on(b_familia, &QToolButton::clicked, [this] { b_familiaClick(); });
    on(cxRadioGroup1, &ui::RadioGroup::itemIndexChanged, [this] { cxRadioGroup1Click(); });
    on(cbEntradaAnaliticaPeso, &ui::CheckBox::changed, [this] { cbEntradaAnaliticaPesoClick(); });
    on(chkAgruparTaras, &ui::CheckBox::changed, [this] { chkAgruparTarasClick(); });
    on(pgCtrl, &QTabWidget::currentChanged, [this] { pgCtrlChange(); });
    on(NumEdit1, &framework::TNumEdit::OnEnter, [this] { NumEdit1Enter(); });
    on(NumEdit1, &framework::TNumEdit::OnExit, [this] { NumEdit1Exit(); });
    on(SpeedButton6, &QToolButton::clicked, [this] { SpeedButton6Click(); });
    NumEdit1->installEventFilter(this); // key down: NumEdit1KeyDown
}

TFiltroDesossa TF_ConsultaEntradaProducaoDesossa::Filtro() const
{
    TFiltroDesossa filtro;
    // Company and line come from the lists' current rows, which the boxes keep on their choice.
    if (Q_Empresa->isActive() && !Q_Empresa->isEmpty())
        filtro.CODIGO_EMPRESA = Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA"))->asFloat();
    if (Q_Linha->isActive() && !Q_Linha->isEmpty())
        filtro.ID_LINHA_PRODUCAO
                = Q_Linha->fieldByName(QStringLiteral("ID_LINHA_PRODUCAO"))->asFloat();
    filtro.CODIGO_FAMILIA = NumEdit2->Value();
    filtro.DATA_INICIAL = AdrockDateTimeEdit1->date();
    filtro.DATA_FINAL = AdrockDateTimeEdit2->date();
    filtro.FORMATO = TFiltroDesossa::formatoDe(cxRadioGroup1->itemIndex());
    filtro.ID_LOCAL_PRODUCAO = TFiltroDesossa::keyAsInteger(dbLookLocalP->keyValue());
    filtro.EntradaAnaliticaPeso = cbEntradaAnaliticaPeso->isChecked();
    filtro.AgruparTaras = chkAgruparTaras->isChecked();
    return filtro;
}

bool TF_ConsultaEntradaProducaoDesossa::UsaProducaoPorLocal() const
{
    return ProducaoPorLocal::usa(DBLookupComboBox2->keyValue(), DataBase);
}

QString TF_ConsultaEntradaProducaoDesossa::descricaoLinha() const
{
    if (!Q_Linha->isActive() || Q_Linha->isEmpty())
        return QString();
    return Q_Linha->fieldByName(QStringLiteral("DESCRICAO"))->asString();
}

void TF_ConsultaEntradaProducaoDesossa::FormShow()
{
    TF_Consult_Form5::FormShow();
    // Nothing to print until the first search has rows, also when a statement below fails.
    b_imprime->setEnabled(false);
    const QDate today = QDate::currentDate();
    AdrockDateTimeEdit1->setDate(today);
    AdrockDateTimeEdit2->setDate(today);

    Q_Empresa->close();
    Q_Empresa->open();
    DBLookupComboBox2->setKeyValue(m_services.empresaAtual());
    reabrirLinhas();
    Q_LocalP->close();
    Q_LocalP->open();
    dbLookLocalP->setKeyValue(data::Variant::fromDouble(0));

    std::exception_ptr failure;
    m_usandoLocalProducao
            = ProducaoPorLocal::usa(DBLookupComboBox2->keyValue(), DataBase, &failure);
    // The start-up goes on without locations; the user is told why they are not offered.
    if (failure)
        ui::Application::handleException(failure);
    dbLookLocalP->setEnabled(m_usandoLocalProducao);
    // At 131 pixels the location row, which starts there, lies outside the panel.
    Panel2->setFixedHeight(m_usandoLocalProducao ? 159 : 131);

    {
        // Choosing the first tab here is part of the start-up, not a user's change of tab.
        const QSignalBlocker blocker(pgCtrl);
        pgCtrl->setCurrentIndex(0);
    }
    B_LocalizaClick();
}

void TF_ConsultaEntradaProducaoDesossa::reabrirLinhas()
{
    Q_Linha->close();
    double empresa = 0;
    if (Q_Empresa->isActive() && !Q_Empresa->isEmpty())
        empresa = Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA"))->asFloat();
    Q_Linha->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    Q_Linha->open();
    DBLookupComboBox1->setKeyValue(data::Variant::fromDouble(0));
}

void TF_ConsultaEntradaProducaoDesossa::DBLookupComboBox2CloseUp()
{
    reabrirLinhas();
}

void TF_ConsultaEntradaProducaoDesossa::dbLookLocalPCloseUp()
{
    B_LocalizaClick();
}

void TF_ConsultaEntradaProducaoDesossa::NumEdit2Exit()
{
    try {
        Label8->setText(FamilyLabel::text(NumEdit2->Value(), m_services.descricaoFamilia));
    } catch (...) {
        // The description of the code before would name another family on screen and in the
        // reports: none is shown until the lookup succeeds.
        Label8->clear();
        throw;
    }
}

void TF_ConsultaEntradaProducaoDesossa::b_familiaClick()
{
    NumEdit2->setFocus(Qt::OtherFocusReason);
    const std::optional<QStringList> chosen
            = m_services.pesquisaFamilia(DesossaLookupStatements::familia());
    if (!chosen || chosen->isEmpty())
        return;
    const std::optional<double> code = data::stringToFloat(chosen->first());
    if (!code)
        throw std::runtime_error(
                QStringLiteral("'%1' não é um número válido").arg(chosen->first()).toStdString());
    NumEdit2->setValue(*code);
    NumEdit2Exit();
}

void TF_ConsultaEntradaProducaoDesossa::AdrockDateTimeEdit2Exit()
{
    const PeriodCheck::Result result
            = PeriodCheck::check(AdrockDateTimeEdit1->date(), AdrockDateTimeEdit2->date());
    if (result == PeriodCheck::Result::Valid) {
        B_LocalizaClick();
        return;
    }
    ui::MessageService::error(PeriodCheck::exitMessage(result));
    AdrockDateTimeEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_ConsultaEntradaProducaoDesossa::cxRadioGroup1Click()
{
    const bool analitico = cxRadioGroup1->itemIndex() == 0;
    cbEntradaAnaliticaPeso->setEnabled(analitico);
    if (!analitico)
        setCheckedByCode(cbEntradaAnaliticaPeso, false);
    B_LocalizaClick();
}

void TF_ConsultaEntradaProducaoDesossa::cbEntradaAnaliticaPesoClick()
{
    if (cbEntradaAnaliticaPeso->isChecked()) {
        setCheckedByCode(chkAgruparTaras, false);
        chkAgruparTaras->setEnabled(false);
    } else {
        chkAgruparTaras->setEnabled(true);
    }
    B_LocalizaClick();
}

void TF_ConsultaEntradaProducaoDesossa::chkAgruparTarasClick()
{
    B_LocalizaClick();
}

void TF_ConsultaEntradaProducaoDesossa::pgCtrlChange()
{
    B_LocalizaClick();
}

void TF_ConsultaEntradaProducaoDesossa::setCheckedByCode(ui::CheckBox *box, bool checked)
{
    if (box->isChecked() == checked)
        return;
    {
        // The handler is called here rather than through the signal, so that an abort in it
        // ends the calling handler too, as a click handler's would.
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
    if (box == cbEntradaAnaliticaPeso)
        cbEntradaAnaliticaPesoClick();
    else if (box == chkAgruparTaras)
        chkAgruparTarasClick();
}

void TF_ConsultaEntradaProducaoDesossa::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();

    const PeriodCheck::Result period
            = PeriodCheck::check(AdrockDateTimeEdit1->date(), AdrockDateTimeEdit2->date());
    if (period != PeriodCheck::Result::Valid) {
        ui::MessageService::error(PeriodCheck::searchMessage(period));
        AdrockDateTimeEdit1->setFocus(Qt::OtherFocusReason);
        throw ui::Abort();
    }

    const TFiltroDesossa filtro = Filtro();
    const int tab = pgCtrl->currentIndex();
    bool printable = false;
    if (const std::optional<TabSearch> search = tabSearch(tab, filtro)) {
        const auto runSearch = [&] {
            printable = search->run(filtro, resultTab(tab)->selectedProducts(), m_services.keyTable);
        };
        ui::LongWork::Outcome outcome;
        try {
            outcome = runLong(runSearch);
        } catch (...) {
            // A search that failed part-way may have closed the grid: printing follows what the
            // grid holds now, the result before or nothing.
            b_imprime->setEnabled(search->screen->isActive() && !search->screen->isEmpty());
            throw;
        }
        // A cancelled search leaves the window as it was, without a word.
        if (outcome == ui::LongWork::Outcome::Cancelled)
            throw ui::Abort();
    } else if (tab == pgCtrl->indexOf(TabSheet5) && m_ordemPendente && !m_carregandoOrdem) {
        // The order whose load a bad period or a failure stopped, now that the period is valid.
        NumEdit1Exit();
    }
    b_imprime->setEnabled(printable);

    arrangeDateColumns(TFiltroDesossa::formatoDe(cxRadioGroup1->itemIndex()) == QLatin1String("A"));
}

ui::LongWork::Outcome TF_ConsultaEntradaProducaoDesossa::runLong(const std::function<void()> &work)
{
    data::Database *database = data::Session::defaultSession().findDatabase(DataBase);
    if (!database) {
        work(); // fails as a statement without its database does
        return ui::LongWork::Outcome::Finished;
    }
    return ui::LongWork::run(this, *database, work);
}

const ResultTab *TF_ConsultaEntradaProducaoDesossa::resultTab(int index) const
{
    if (index == RendimentoIndex)
        return &m_rendimentoTab;
    if (index < 0 || index >= int(m_resultTabs.size()))
        return nullptr;
    return &m_resultTabs[std::size_t(index)];
}

std::optional<TabSearch>
TF_ConsultaEntradaProducaoDesossa::tabSearch(int index, const TFiltroDesossa &filtro) const
{
    const ResultTab *tab = resultTab(index);
    if (!tab)
        return std::nullopt;
    TabSearch search;
    search.screen = tab->screen;
    search.print = tab->print;
    if (tab->screen == Q_Entrada) {
        const EntradaStatementChoice::Texts texts {
                Q_EntradaAnalitico->sql(), Q_EntradaAgrupadoTara->sql(), Q_EntradaAgrupado->sql()};
        search.statement = EntradaStatementChoice::text(
                EntradaStatementChoice::choose(filtro.EntradaAnaliticaPeso, filtro.AgruparTaras),
                texts);
    }
    return search;
}

void TF_ConsultaEntradaProducaoDesossa::arrangeDateColumns(bool analitico)
{
    for (const ResultTab &tab : m_resultTabs)
        tab.date->setVisible(false);
    m_rendimentoTab.date->setVisible(false);
    for (const ResultTab &tab : m_resultTabs)
        tab.groupByDate(analitico);
    m_rendimentoTab.groupByDate(analitico);
}

void TF_ConsultaEntradaProducaoDesossa::NumEdit1Enter()
{
    v_numEdit_vl_antigo = NumEdit1->Value();
}

void TF_ConsultaEntradaProducaoDesossa::NumEdit1KeyDown(int key)
{
    if (key == Qt::Key_F3)
        SpeedButton6->click();
}

void TF_ConsultaEntradaProducaoDesossa::SpeedButton6Click()
{
    NumEdit1->setFocus(Qt::OtherFocusReason);
    const TFiltroDesossa filtro = Filtro();
    const QString sql = OrdemLookupStatement::text(
            ui::DateEdit::format(AdrockDateTimeEdit1->date()),
            ui::DateEdit::format(AdrockDateTimeEdit2->date()), filtro.CODIGO_EMPRESA,
            filtro.ID_LINHA_PRODUCAO, filtro.CODIGO_FAMILIA);
    const data::Variant chosen = m_services.pesquisaOrdem(sql);
    if (chosen.isNull())
        return;
    NumEdit1->setValue(chosen.toDouble());
    NumEdit1Exit();
}

void TF_ConsultaEntradaProducaoDesossa::NumEdit1Exit()
{
    OrdemProducaoLoad::Steps steps;
    steps.produtoSelecionado = [this] {
        ui::DataGridView *view = cxGrid5DBBandedTableView1;
        const int row = view->focusedRow();
        if (!Q_ItensProduzidos->isActive() || row < 0)
            return data::Variant();
        return view->value(
                row, view->columnByName(QStringLiteral("cxGrid5DBBandedTableView1CODIGO_PRODUTO")));
    };
    steps.buscaOrdem = m_services.buscaOrdem;
    steps.mostraOrdem = [this](const QString &text) { Label3->setText(text); };
    steps.localiza = [this] { B_LocalizaClick(); };
    steps.filtro = [this] { return Filtro(); };
    steps.keyTable = m_services.keyTable;
    if (m_ordemPendente)
        v_numEdit_vl_antigo = std::numeric_limits<double>::quiet_NaN(); // equal to no number
    m_carregandoOrdem = true;
    try {
        OrdemProducaoLoad::run(NumEdit1->Value(), v_numEdit_vl_antigo, *Q_ItensProduzidos, steps);
    } catch (...) {
        m_carregandoOrdem = false;
        if (!Q_ItensProduzidos->isActive()) {
            // Stopped after the items were closed: no description over an empty grid, and the
            // order loads as soon as the window's search finds the period valid.
            Label3->clear();
            m_ordemPendente = true;
        }
        throw;
    }
    m_carregandoOrdem = false;
    m_ordemPendente = false;
}

void TF_ConsultaEntradaProducaoDesossa::Q_ItensProduzidosAfterOpen()
{
    formatItensProduzidosFields(*Q_ItensProduzidos);
}

bool TF_ConsultaEntradaProducaoDesossa::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        ui::Application::guard([this, key] { NumEdit1KeyDown(key); });
        // F3 is the lookup's; every other key goes on to the field.
        return key == Qt::Key_F3;
    }
    if (watched == AdrockDateTimeEdit2 && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // The edit box commits its text first; leaving for another window is no exit.
        static_cast<QObject *>(AdrockDateTimeEdit2)->event(event);
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ui::Application::guard([this] { AdrockDateTimeEdit2Exit(); });
        return true;
    }
    return TF_Consult_Form5::eventFilter(watched, event);
}

} // namespace talqo::deboning
