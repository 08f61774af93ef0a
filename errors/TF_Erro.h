#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace talqo::ui {
class SpeedButton;
}

namespace talqo::errors {

// The module's error window and its application exception handler.
//
// Translate receives every exception that escapes an event handler of the module's windows. A
// message holding "CTB_ONLINE" is a failed online accounting posting: the server is asked to store
// the posting's inconsistencies, they are listed (TF_ProcessarContabilizacaoInconsistencia) when
// there are any, and the server's state is cleared. A lost connection, a statement the server
// stopped and a fault of the embedded database file (data::FileFaults) are worded here (see
// isLostConnection, isServerCancel). Any other message is handed to
// the server's message function and its answer is shown here, the raw text kept for "Copiar
// informações técnicas".
//
// Nothing escapes Translate. When its own statements fail (the connection lost, for example), the
// raw message is shown untranslated, and the accounting path still runs its clean-up. One error is
// handled at a time: a message that arrives while another is being handled (this window or the
// listing showing, or the accounting statements running) waits until that one is done and is then
// handled in turn, in arrival order; the same text waiting twice is handled once.
//
// One instance, F_Erro, lives hidden from the module's load to LibExit (SharedErrorWindow.h).
class TF_Erro : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    static constexpr char AccountingMarker[] = "CTB_ONLINE";
    // The anonymous blocks of the accounting path and the message function's query, as sent.
    static QString gravaInconsistenciaBlock();
    static QString zeraInconsistenciaBlock();
    static QStringList mensagemErroStatement();
    // A lost server connection (ORA-03113) or one that could not be made again (ORA-03114) is
    // worded here: asking the server would itself be the next action, which reconnects, and that
    // is the user's to make. The technical message keeps the code and the client's text.
    static bool isLostConnection(const QString &rawMessage);
    static QString lostConnectionText(const QString &rawMessage);
    // A statement stopped by the server (statement timeout, an administrator's cancel): a cancel
    // by the user never reaches this window, so the server's own reason is shown with it.
    static bool isServerCancel(const QString &rawMessage);
    static QString serverCancelText(const QString &rawMessage);

    // The application's exception handler. The sender is not used; only the exception's message.
    void Translate(QObject *Sender, const std::exception &E) noexcept;

    // Ends the modal display (also through Fechar1, Enter in the memo).
    void SpeedButton1Click();
    // Puts the displayed and the technical message on the clipboard.
    void Copiarinformaestcnicas1Click();

    // The memo's whole text with every line ended by CR LF ("" when the memo holds no text).
    QString memoText() const;
    // A text's lines, each ended by CR LF; a line break at the very end starts no further line.
    static QString linesText(const QString &text);
    // The clipboard text of "Copiar informações técnicas": five lines, each ended by CR LF.
    static QString technicalInformation(const QString &memoText, const QString &technicalMessage);

    // Messages waiting for the error being handled, in arrival order.
    const QStringList &pendingMessages() const { return m_pending; }
    // True from the start of an error's handling until its window (message or listing) is closed
    // and its statements have run.
    bool isHandling() const { return m_handling; }

    QLabel *Image1;
    QLabel *Image2;
    QPlainTextEdit *Memo1;
    ui::SpeedButton *SpeedButton1;
    QMenu *PopupMenu1;
    QAction *Copiarinformaestcnicas1;
    QAction *Fechar1;
    // The raw message of the last exception shown.
    QString sMensagemTecnica;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void handle(const QString &message) noexcept;
    // Returns false when one of its statements failed.
    bool accountingPath() noexcept;
    void messagePath(const QString &message) noexcept;
    void showMessage(const QString &text) noexcept;
    static QString mensagemErro(const QString &rawMessage);
    static void executeBlock(const QString &block);

    bool m_handling = false;
    QStringList m_pending;
};

} // namespace talqo::errors
