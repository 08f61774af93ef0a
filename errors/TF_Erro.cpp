#include "TF_Erro.h"

#include "Application.h"
#include "ErroPictures.h"
#include "Field.h"
#include "FileFaults.h"
#include "ModalDisplay.h"
#include "Query.h"
#include "SpeedButton.h"
#include "TF_Global_Form5.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>

namespace talqo::errors {

namespace {
const QColor Navy(0, 0, 128);
const QString Crlf = QStringLiteral("\r\n");

// Sets a flag for as long as it lives, also when what it guards throws.
class FlagScope
{
public:
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

QStringList lines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList result = text.split(lineBreak);
    if (result.last().isEmpty())
        result.removeLast();
    return result;
}
} // namespace

TF_Erro::TF_Erro(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    buildLayout();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Enter closes the window; Esc too, as users expect of a message without a close box.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
                           QKeySequence(Qt::Key_Escape)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Fechar1);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::Application::connectGuarded(
            Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(pos)); });

    ui::Application::connectGuarded(SpeedButton1, &QToolButton::clicked, this,
                                    [this] { SpeedButton1Click(); });
    ui::Application::connectGuarded(Fechar1, &QAction::triggered, this,
                                    [this] { SpeedButton1Click(); });
    ui::Application::connectGuarded(Copiarinformaestcnicas1, &QAction::triggered, this,
                                    [this] { Copiarinformaestcnicas1Click(); });
}

void TF_Erro::buildLayout()
{
    setFixedSize(479, 208);
    setFont(framework::TF_Global_Form5::windowFont());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(ErroPictures::background(size()));
    Image1->setAttribute(Qt::WA_TranslucentBackground);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(ErroPictures::icon(Image2->size()));
    Image2->setAttribute(Qt::WA_TranslucentBackground);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Text, Navy);
    memoPalette.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPalette);
    Memo1->setPlainText(QString());

    SpeedButton1 = new ui::SpeedButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setFlat(true);
    SpeedButton1->setFont(framework::TF_Global_Form5::buttonFont());
    QPalette buttonPalette = SpeedButton1->palette();
    buttonPalette.setColor(QPalette::ButtonText, Navy);
    SpeedButton1->setPalette(buttonPalette);
    SpeedButton1->setCursor(Qt::PointingHandCursor);

    // The memo is the one control that takes the focus, so Enter reaches Fechar1.
    Image1->lower();
    setFocusProxy(Memo1);
}

QString TF_Erro::gravaInconsistenciaBlock()
{
    return QStringLiteral("BEGIN")
            + QStringLiteral("  TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;")
            + QStringLiteral("END;");
}

QString TF_Erro::zeraInconsistenciaBlock()
{
    return QStringLiteral("BEGIN")
            + QStringLiteral("  TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;")
            + QStringLiteral("  DELETE TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO;")
            + QStringLiteral("END;");
}

QStringList TF_Erro::mensagemErroStatement()
{
    return {QStringLiteral("select talqo.pkg_erro.mensagem_erro(:1) mensagem from dual")};
}

void TF_Erro::Translate(QObject * /*Sender*/, const std::exception &E) noexcept
{
    try {
        const QString message = ui::Application::messageOf(E);
        if (m_handling) {
            if (!m_pending.contains(message))
                m_pending.append(message);
            return;
        }
        // Both windows run a nested event loop: an error raised there must not start its own
        // handling over the one under way (its window over the modal listing, or its statements
        // between the listing's store and clear).
        FlagScope handling(m_handling);
        handle(message);
        while (!m_pending.isEmpty())
            handle(m_pending.takeFirst());
    } catch (...) {
        // Only an allocation can fail here; there is nothing left to tell the user with.
    }
}

void TF_Erro::handle(const QString &message) noexcept
{
    if (!message.contains(QLatin1String(AccountingMarker))) {
        messagePath(message);
        return;
    }
    if (!accountingPath()) {
        // The listing could not be made: at least the raw message reaches the user.
        sMensagemTecnica = message;
        Memo1->setPlainText(message);
        showMessage(message);
    }
}

bool TF_Erro::accountingPath() noexcept
{
    bool ok = true;
    try {
        executeBlock(gravaInconsistenciaBlock());
    } catch (...) {
        ok = false;
    }
    if (ok) {
        QPointer<TF_ProcessarContabilizacaoInconsistencia> listing;
        try {
            listing = TF_ProcessarContabilizacaoInconsistencia::create();
            listing->Q_Inconsistencia->close();
            listing->Q_Inconsistencia->open();
            if (!listing->Q_Inconsistencia->isEmpty())
                ModalDisplay::show(listing, listing->rowsText());
        } catch (...) {
            ok = false;
        }
        if (listing)
            ui::Application::releaseLater(listing);
    }
    try {
        executeBlock(zeraInconsistenciaBlock());
    } catch (...) {
        ok = false;
    }
    return ok;
}

void TF_Erro::messagePath(const QString &message) noexcept
{
    sMensagemTecnica = message;
    QString shown;
    try {
        // The server cannot word the loss of its own connection; asking it would be the next
        // action, which reconnects, and that is the user's to make.
        if (isLostConnection(message))
            shown = lostConnectionText(message);
        else if (const QString fileFault = data::FileFaults::userText(message); !fileFault.isEmpty())
            shown = fileFault; // the database file itself failed: it may not be able to answer
        else if (isServerCancel(message))
            shown = serverCancelText(message);
        else
            shown = mensagemErro(message);
    } catch (...) {
        shown = message; // the server could not word it: the raw text, untranslated
    }
    Memo1->setPlainText(shown);
    showMessage(shown);
}

void TF_Erro::showMessage(const QString &text) noexcept
{
    try {
        ModalDisplay::show(this, text);
    } catch (...) {
        hide();
    }
}

bool TF_Erro::isLostConnection(const QString &rawMessage)
{
    return rawMessage.startsWith(QLatin1String("ORA-03113"))
            || rawMessage.startsWith(QLatin1String("ORA-03114"));
}

QString TF_Erro::lostConnectionText(const QString &rawMessage)
{
    if (rawMessage.startsWith(QLatin1String("ORA-03114")))
        return QStringLiteral("Sem conexão com o servidor de banco de dados: não foi possível "
                              "conectar de novo. Verifique a rede e o servidor e tente outra vez.");
    return QStringLiteral("A conexão com o servidor de banco de dados foi perdida. A próxima ação "
                          "conectará de novo.");
}

bool TF_Erro::isServerCancel(const QString &rawMessage)
{
    return rawMessage.startsWith(QLatin1String("ORA-01013: "));
}

QString TF_Erro::serverCancelText(const QString &rawMessage)
{
    return QStringLiteral("O servidor de banco de dados cancelou a operação: %1")
            .arg(rawMessage.mid(QLatin1String("ORA-01013: ").size()));
}

QString TF_Erro::mensagemErro(const QString &rawMessage)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSql(mensagemErroStatement());
    query.paramByName(QStringLiteral("1")).setAsString(rawMessage);
    query.open();
    const data::Variant value = query.fieldByName(QStringLiteral("mensagem"))->value();
    return value.isNull() ? QString() : value.toString();
}

void TF_Erro::executeBlock(const QString &block)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSql({block});
    query.execSQL();
}

void TF_Erro::SpeedButton1Click()
{
    hide();
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QGuiApplication::clipboard()->setText(technicalInformation(memoText(), sMensagemTecnica));
}

QString TF_Erro::memoText() const
{
    return linesText(Memo1->toPlainText());
}

QString TF_Erro::linesText(const QString &text)
{
    QString result;
    for (const QString &line : lines(text))
        result += line + Crlf;
    return result;
}

QString TF_Erro::technicalInformation(const QString &memoText, const QString &technicalMessage)
{
    const QStringList parts
            = {QStringLiteral("****** Mensagem Exibida ******"), memoText, QString(),
               QStringLiteral("****** Mensagem Técnica ******"), technicalMessage};
    return parts.join(Crlf) + Crlf;
}

void TF_Erro::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    activateWindow();
    Memo1->setFocus(Qt::OtherFocusReason);
}

} // namespace talqo::errors
