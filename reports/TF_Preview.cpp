#include "TF_Preview.h"

#include "Application.h"
#include "PrintFailure.h"
#include "Report.h"
#include "ReportViewer.h"
#include "SpeedButton.h"
#include "TNumEdit.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <climits>
#include <stdexcept>

namespace talqo::reports {

namespace {

using report::ReportViewer;

// Steps of the scroll bar that Page Up and Page Down scroll within a page.
constexpr int PageKeySteps = 10;

QString statusText(const ReportViewer::Status &status)
{
    const QString page = QStringLiteral("Página %1 de %2").arg(status.page).arg(status.pageCount);
    if (status.failed)
        return page + QStringLiteral(" - geração interrompida");
    if (!status.finished)
        return QStringLiteral("%1 - gerando o relatório (%2 de %3 linhas)")
                .arg(page)
                .arg(status.rowsRead)
                .arg(status.rowCount);
    return page;
}

// Ctrl alone (the keypad flag aside).
bool onlyCtrl(const QKeyEvent *event)
{
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

TF_Preview::TF_Preview(QWidget *parent) : QWidget(parent, Qt::Window)
{
    buildLayout();
    buildMenu();
    wireHandlers();
}

TF_Preview::~TF_Preview() = default;

const QStringList &TF_Preview::zoomItems()
{
    static const QStringList items {QStringLiteral("Largura da Página"),
                                    QStringLiteral("Página Inteira"),
                                    QStringLiteral("Tamanho Normal"),
                                    QStringLiteral("10%"),
                                    QStringLiteral("25%"),
                                    QStringLiteral("50%"),
                                    QStringLiteral("75%"),
                                    QStringLiteral("100%"),
                                    QStringLiteral("150%")};
    return items;
}

void TF_Preview::wireHandlers()
{
    using ui::Application;
    Application::connectGuarded(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });
    Application::connectGuarded(B_Imprime, &QToolButton::clicked, this,
                                [this] { B_ImprimeClick(); });
    Application::connectGuarded(SpeedButton3, &QToolButton::clicked, this,
                                [this] { SpeedButton3Click(); });
    Application::connectGuarded(SpeedButton4, &QToolButton::clicked, this,
                                [this] { SpeedButton4Click(); });
    Application::connectGuarded(SpeedButton5, &QToolButton::clicked, this,
                                [this] { SpeedButton5Click(); });
    Application::connectGuarded(SpeedButton6, &QToolButton::clicked, this,
                                [this] { SpeedButton6Click(); });
    Application::connectGuarded(NumEdit1, &framework::TNumEdit::OnEnter, this,
                                [this] { NumEdit1Enter(); });
    Application::connectGuarded(NumEdit1, &framework::TNumEdit::OnExit, this,
                                [this] { NumEdit1Exit(); });
    Application::connectGuarded(AdrockComboBox1, &QComboBox::activated, this,
                                [this] { AdrockComboBox1Change(); });
    Application::connectGuarded(ppViewer1, &ReportViewer::pageChanged, this,
                                [this] { ppViewer1PageChange(); });
    Application::connectGuarded(ppViewer1, &ReportViewer::statusChanged, this,
                                [this] { ppViewer1StatusChange(); });
    Application::connectGuarded(Imprime1, &QAction::triggered, this, [this] { Imprime1Click(); });
    Application::connectGuarded(Irparapgina1, &QAction::triggered, this,
                                [this] { Irparapgina1Click(); });
    Application::connectGuarded(Zoom1, &QAction::triggered, this, [this] { Zoom1Click(); });
    Application::connectGuarded(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
    Application::connectGuarded(SalvarArquivo1, &QAction::triggered, this,
                                [this] { SalvarArquivo1Click(); });
    Application::connectGuarded(AbrirArquivo1, &QAction::triggered, this,
                                [this] { AbrirArquivo1Click(); });

    ppViewer1->setStatusFormatter(statusText);
    ppViewer1->setErrorHandler([this](std::exception_ptr error) { generationFailed(error); });
    NumEdit1->installEventFilter(this);
    AdrockComboBox1->installEventFilter(this);
}

void TF_Preview::Execute(report::Report &report)
{
    m_failure = nullptr;
    ppViewer1->setReport(&report);
    // The first page is made before the window opens, as long work over the window the preview
    // opens from: cancelled, nothing opens and that window stays as it was.
    QWidget *caller = parentWidget() ? parentWidget()->window() : nullptr;
    if (!ppViewer1->prepare(caller)) {
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        return;
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    ui::Application::showModal(this);
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void TF_Preview::generationFailed(std::exception_ptr error)
{
    m_failure = error;
    close();
}

bool TF_Preview::event(QEvent *event)
{
    bool handled = false;
    if (!ui::Application::guard([&] { handled = QWidget::event(event); }))
        return true;
    return handled;
}

bool TF_Preview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The edit boxes would keep Ctrl+Z (undo) and the other menu keys to themselves.
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction *item : {Imprime1, Irparapgina1, Zoom1, Sair1, SalvarArquivo1, AbrirArquivo1}) {
            if (item->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress)
        ui::Application::guard([&] { NumEdit1KeyDown(static_cast<QKeyEvent *>(event)); });
    return QWidget::eventFilter(watched, event);
}

void TF_Preview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ui::Application::guard([this] { FormShow(); });
}

void TF_Preview::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
}

void TF_Preview::FormShow()
{
    Executed = false;
    const QSignalBlocker blocker(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
    ppViewer1->setZoomMode(ReportViewer::ZoomMode::PageWidth);
    // The page field is the first control to take the focus, and that focus generates the
    // report; the window system may give it later (or never, without a screen), so the
    // generation does not wait for it.
    NumEdit1->setFocus();
    QTimer::singleShot(0, this, [this] {
        ui::Application::guard([this] {
            if (!Executed && isVisible())
                NumEdit1Enter();
        });
    });
}

void TF_Preview::NumEdit1Enter()
{
    if (Executed)
        return;
    Executed = true;
    ppViewer1->generate();
}

void TF_Preview::NumEdit1Exit()
{
    const double value = NumEdit1->Value();
    if (!(value >= double(INT_MIN) && value <= double(INT_MAX)))
        throw std::runtime_error(QStringLiteral("'%1' não é um valor inteiro válido.")
                                         .arg(NumEdit1->text())
                                         .toStdString());
    ppViewer1->gotoPage(int(value));
    // The viewer may have shown another page than the one typed (beyond the last one).
    ppViewer1PageChange();
}

void TF_Preview::NumEdit1KeyDown(QKeyEvent *event)
{
    QScrollBar *vertical = ppViewer1->verticalScrollBar();
    QScrollBar *horizontal = ppViewer1->horizontalScrollBar();
    const int step = vertical->singleStep();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        break;
    case Qt::Key_PageUp:
        if (vertical->value() <= vertical->minimum()) {
            if (ppViewer1->currentPage() > 1) {
                ppViewer1->priorPage();
                vertical->setValue(vertical->maximum());
            }
        } else {
            vertical->setValue(vertical->value() - PageKeySteps * step);
        }
        break;
    case Qt::Key_PageDown:
        if (vertical->value() >= vertical->maximum()) {
            const int page = ppViewer1->currentPage();
            ppViewer1->nextPage();
            if (ppViewer1->currentPage() != page)
                vertical->setValue(0);
        } else {
            vertical->setValue(vertical->value() + PageKeySteps * step);
        }
        break;
    case Qt::Key_Home:
        if (onlyCtrl(event))
            ppViewer1->firstPage();
        else
            vertical->setValue(0);
        break;
    case Qt::Key_End:
        if (onlyCtrl(event))
            ppViewer1->lastPage();
        else
            vertical->setValue(vertical->maximum());
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - step);
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + step);
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    default:
        break;
    }
}

void TF_Preview::SpeedButton3Click()
{
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click()
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click()
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click()
{
    ppViewer1->lastPage();
}

void TF_Preview::AdrockComboBox1Change()
{
    const QString item = AdrockComboBox1->currentText();
    if (item == zoomItems().at(0))
        ppViewer1->setZoomMode(ReportViewer::ZoomMode::PageWidth);
    else if (item == zoomItems().at(1))
        ppViewer1->setZoomMode(ReportViewer::ZoomMode::WholePage);
    else if (item == zoomItems().at(2))
        ppViewer1->setZoomPercentage(100);
    else
        ppViewer1->setZoomPercentage(QString(item).remove(QLatin1Char('%')).toInt());
    NumEdit1->setFocus();
}

void TF_Preview::ppViewer1PageChange()
{
    NumEdit1->setValue(ppViewer1->currentPage());
}

void TF_Preview::ppViewer1StatusChange()
{
    L_Status->setText(ppViewer1->statusText());
}

void TF_Preview::B_ImprimeClick()
{
    PrintFailure::raiseIfFailed(ppViewer1->print());
}

void TF_Preview::B_SairClick()
{
    close();
}

void TF_Preview::Imprime1Click()
{
    B_Imprime->click();
}

void TF_Preview::Irparapgina1Click()
{
    NumEdit1->setFocus();
}

void TF_Preview::Zoom1Click()
{
    AdrockComboBox1->setFocus();
}

void TF_Preview::Sair1Click()
{
    B_Sair->click();
}

} // namespace talqo::reports
