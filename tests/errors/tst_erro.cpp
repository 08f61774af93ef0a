// The error window and its exception handler on a small suite database: the server words the
// message, a failed online posting lists its inconsistencies and clears them, the handler's own
// failures fall back to the raw text, and errors that arrive while the window shows wait their
// turn.

#include "ErrorsTestSupport.h"

#include "Application.h"
#include "MessageRecorder.h"
#include "ModalDisplay.h"
#include "SharedErrorWindow.h"
#include "SpeedButton.h"
#include "SuiteDatabase.h"
#include "TF_Erro.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using namespace talqo;
using errors::F_Erro;
using errors::TF_Erro;
using errorstest::AccountingProbe;
using errorstest::ErrorsDatabase;

namespace {
const QString MissingTable = QStringLiteral("select * from talqo.tabela_que_nao_existe");
const QString MissingTableRaw = QStringLiteral("ORA-00942: table or view does not exist");
const QString MissingTableWording
        = QStringLiteral("Tabela ou visão inexistente no banco de dados.");

// What the handler showed: the window, its content, and the error window's state at that moment.
struct Shown
{
    QString window;
    QString content;
    QString memo;
    QString technical;
};

// A handler of a module window that fails with this message.
void raise(const QString &message)
{
    ui::Application::guard([&] { throw std::runtime_error(message.toStdString()); });
}
} // namespace

class TestErro : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ui::Application> m_application;
    std::unique_ptr<ErrorsDatabase> m_db;
    QList<Shown> m_displays;
    // Runs while a window is being shown (the window is then considered showing).
    std::function<void()> m_whileShown;
    // Windows shown while another was still up (one display inside another's modal loop).
    int m_displayDepth = 0;
    int m_nestedDisplays = 0;

    void installRecordingDisplay()
    {
        errors::ModalDisplay::setHook([this](QWidget *window, const QString &content) {
            if (m_displayDepth > 0)
                ++m_nestedDisplays;
            ++m_displayDepth;
            m_displays.append({window->objectName(), content, F_Erro->Memo1->toPlainText(),
                               F_Erro->sMensagemTecnica});
            if (m_whileShown)
                std::exchange(m_whileShown, nullptr)();
            --m_displayDepth;
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        suitedb::registerServerObjects();
        AccountingProbe::install();
        m_application = std::make_unique<ui::Application>();
        errors::createErrorWindow(*m_application);
        errors::installErrorHandler(*m_application);
    }

    void init()
    {
        m_db = std::make_unique<ErrorsDatabase>();
        m_displays.clear();
        m_whileShown = nullptr;
        m_displayDepth = 0;
        m_nestedDisplays = 0;
        AccountingProbe::instance().reset();
        installRecordingDisplay();
    }

    void cleanup()
    {
        errors::ModalDisplay::setHook({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_db.reset();
    }

    void cleanupTestCase()
    {
        errors::freeErrorWindow();
        m_application.reset();
    }

    void statementsAsSent()
    {
        QCOMPARE(TF_Erro::gravaInconsistenciaBlock(),
                 QStringLiteral("BEGIN  TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"
                                "END;"));
        QCOMPARE(TF_Erro::zeraInconsistenciaBlock(),
                 QStringLiteral("BEGIN  TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
                                "  DELETE TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
        QCOMPARE(TF_Erro::mensagemErroStatement(),
                 QStringList {"select talqo.pkg_erro.mensagem_erro(:1) mensagem from dual"});
    }

    void messagePathShowsTheServersWording_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("known server code: the catalogue's message")
                << MissingTableRaw << MissingTableWording;
        QTest::newRow("application error: its own text without the code")
                << "ORA-20001: Lote 12 já encerrado."
                << "Lote 12 já encerrado.";
        QTest::newRow("marker in lower case takes the message path")
                << "ORA-20100: ctb_online - posting failed"
                << "ctb_online - posting failed";
        QTest::newRow("no server code: the text as it came") << "Falha de comunicação"
                                                             << "Falha de comunicação";
        QTest::newRow("several lines kept as they are")
                << "ORA-20002: Primeira linha\nsegunda linha"
                << "Primeira linha\nsegunda linha";
        QTest::newRow("empty message: null from the server, empty memo") << ""
                                                                         << "";
        QTest::newRow("connection lost under a statement: worded here")
                << "ORA-03113: end-of-file on communication channel (server closed the connection "
                   "unexpectedly)"
                << "A conexão com o servidor de banco de dados foi perdida. A próxima ação "
                   "conectará de novo.";
        QTest::newRow("statement stopped by the server: its reason shown")
                << "ORA-01013: canceling statement due to statement timeout"
                << "O servidor de banco de dados cancelou a operação: canceling statement due to "
                   "statement timeout";
        QTest::newRow("connection not made again: worded here")
                << "ORA-03114: not connected to ORACLE: the connection to the server was lost and "
                   "could not be made again (ORA-12541: TNS:no listener)"
                << "Sem conexão com o servidor de banco de dados: não foi possível conectar de "
                   "novo. Verifique a rede e o servidor e tente outra vez.";
    }
    void messagePathShowsTheServersWording()
    {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        m_db->record({1, "01/12/2026", 77, "NF SAIDA", "000123", "Conta não informada"});
        ui::MessageRecorder boxes;
        raise(raw);
        QCOMPARE(m_displays.size(), 1);
        QCOMPARE(m_displays.first().window, QStringLiteral("F_Erro"));
        QCOMPARE(m_displays.first().content, shown);
        QCOMPARE(F_Erro->Memo1->toPlainText(), shown);
        QCOMPARE(F_Erro->sMensagemTecnica, raw);
        QVERIFY(boxes.messages().isEmpty());
        // The accounting package is left alone on this path.
        QCOMPARE(AccountingProbe::instance().stored, 0);
        QCOMPARE(AccountingProbe::instance().cleared, 0);
        QCOMPARE(m_db->recordedCount(), 1);
    }

    void databaseErrorOfAHandler()
    {
        // A statement of a window's handler fails on the server.
        ui::Application::guard([&] { m_db->run(MissingTable); });
        QCOMPARE(m_displays.size(), 1);
        QCOMPARE(m_displays.first().memo, MissingTableWording);
        QVERIFY(F_Erro->sMensagemTecnica.startsWith(MissingTableRaw));
    }

    void accountingPath_data()
    {
        QTest::addColumn<int>("recorded");
        QTest::addColumn<QString>("raw"); // empty: the posting's own failure
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("two inconsistencies: listed by date, then kind")
                << 2 << QString()
                << QStringList {
                           "1 | 01/12/2026 | 78 | NF ENTRADA | 000124 | Centro de custo inválido",
                           "1 | 01/12/2026 | 77 | NF SAIDA | 000123 | Conta contábil não "
                           "informada"};
        QTest::newRow("marker behind other text")
                << 1 << "Erro ao gravar: ORA-20100: CTB_ONLINE - contabilização"
                << QStringList {"1 | 01/12/2026 | 77 | NF SAIDA | 000123 | Conta contábil não "
                                "informada"};
        QTest::newRow("none stored: no window at all")
                << 0 << "ORA-20100: CTB_ONLINE - nada" << QStringList();
    }
    void accountingPath()
    {
        QFETCH(int, recorded);
        QFETCH(QString, raw);
        QFETCH(QStringList, rows);
        const QList<errorstest::Inconsistency> postings
                = {{1, "01/12/2026", 77, "NF SAIDA", "000123", "Conta contábil não informada"},
                   {1, "01/12/2026", 78, "NF ENTRADA", "000124", "Centro de custo inválido"}};
        for (int i = 0; i < recorded; ++i)
            m_db->record(postings.at(i));
        F_Erro->sMensagemTecnica = QStringLiteral("anterior");
        ui::MessageRecorder boxes;
        if (raw.isEmpty())
            ui::Application::guard([&] { m_db->finishPosting(); });
        else
            raise(raw);

        QCOMPARE(m_displays.size(), rows.isEmpty() ? 0 : 1);
        if (!rows.isEmpty()) {
            QCOMPARE(m_displays.first().window,
                     QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
            QCOMPARE(m_displays.first().content, rows.join('\n'));
        }
        // The message is neither shown nor kept on this path.
        QCOMPARE(F_Erro->sMensagemTecnica, QStringLiteral("anterior"));
        QVERIFY(boxes.messages().isEmpty());
        // Stored, then cleared whatever was listed; the listing is freed.
        QCOMPARE(AccountingProbe::instance().stored, 1);
        QCOMPARE(AccountingProbe::instance().cleared, 1);
        QCOMPARE(m_db->storedCount(), 0);
        QCOMPARE(m_db->recordedCount(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<errors::TF_ProcessarContabilizacaoInconsistencia *>(top));
    }

    void handlersOwnFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("cleared");
        QTest::newRow("connection gone: the message untranslated")
                << "connection" << MissingTableRaw << 0;
        QTest::newRow("connection gone: the posting's message untranslated")
                << "connection"
                << "ORA-20100: CTB_ONLINE - 1 inconsistência(s)" << 0;
        QTest::newRow("storing fails: clean-up still runs, message untranslated")
                << "storing"
                << "ORA-20100: CTB_ONLINE - 1 inconsistência(s)" << 1;
        QTest::newRow("clean-up fails after the listing: message untranslated")
                << "clearing"
                << "ORA-20100: CTB_ONLINE - 1 inconsistência(s)" << 0;
    }
    void handlersOwnFailures()
    {
        QFETCH(QString, failure);
        QFETCH(QString, raw);
        QFETCH(int, cleared);
        m_db->record({1, "01/12/2026", 77, "NF SAIDA", "000123", "Conta contábil não informada"});
        if (failure == "connection")
            m_db->loseConnection();
        AccountingProbe::instance().failStoring = failure == "storing";
        AccountingProbe::instance().failClearing = failure == "clearing";
        ui::MessageRecorder boxes;
        raise(raw);

        // Nothing escaped to the default report; the raw text reached the user.
        QVERIFY(boxes.messages().isEmpty());
        QVERIFY(!m_displays.isEmpty());
        QCOMPARE(m_displays.last().window, QStringLiteral("F_Erro"));
        QCOMPARE(m_displays.last().memo, raw);
        QCOMPARE(F_Erro->sMensagemTecnica, raw);
        QCOMPARE(AccountingProbe::instance().cleared, cleared);
        if (failure == "clearing") // the listing was shown before the clean-up failed
            QCOMPARE(m_displays.first().window,
                     QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    }

    void twoErrorsInARow()
    {
        raise(MissingTableRaw);
        raise(QStringLiteral("ORA-20003: Ordem de produção inexistente."));
        QCOMPARE(m_displays.size(), 2);
        QCOMPARE(m_displays.at(0).memo, MissingTableWording);
        QCOMPARE(m_displays.at(1).memo, QStringLiteral("Ordem de produção inexistente."));
        QCOMPARE(F_Erro->Memo1->toPlainText(), QStringLiteral("Ordem de produção inexistente."));
        QCOMPARE(F_Erro->sMensagemTecnica,
                 QStringLiteral("ORA-20003: Ordem de produção inexistente."));
    }

    void errorsWhileShowingWaitTheirTurn()
    {
        const QString second = QStringLiteral("ORA-20004: Segundo erro.");
        const QString third = QStringLiteral("ORA-20005: Terceiro erro.");
        m_whileShown = [&] {
            raise(second);
            raise(third);
            raise(second); // waiting already: handled once
            QCOMPARE(F_Erro->pendingMessages(), (QStringList {second, third}));
            // The window still shows the first.
            QCOMPARE(F_Erro->Memo1->toPlainText(), MissingTableWording);
        };
        raise(MissingTableRaw);
        QCOMPARE(m_displays.size(), 3);
        QCOMPARE(m_displays.at(0).memo, MissingTableWording);
        QCOMPARE(m_displays.at(1).memo, QStringLiteral("Segundo erro."));
        QCOMPARE(m_displays.at(1).technical, second);
        QCOMPARE(m_displays.at(2).memo, QStringLiteral("Terceiro erro."));
        QVERIFY(F_Erro->pendingMessages().isEmpty());
        QVERIFY(!F_Erro->isHandling());
    }

    void postingFailureWhileShowingIsListedAfterwards()
    {
        m_db->record({1, "01/12/2026", 77, "NF SAIDA", "000123", "Conta contábil não informada"});
        m_whileShown = [&] { ui::Application::guard([&] { m_db->finishPosting(); }); };
        raise(MissingTableRaw);
        QCOMPARE(m_displays.size(), 2);
        QCOMPARE(m_displays.at(1).window,
                 QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
        QCOMPARE(m_db->storedCount(), 0);
    }

    // The listing is modal too: an error raised while it is up waits for it to close and for the
    // posting's clean-up, then is handled on its own, never inside the listing's loop.
    void errorsWhileListingWaitTheirTurn_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("windows"); // shown, in order
        QTest::addColumn<QString>("memo");        // the error window's text at the end
        QTest::addColumn<int>("stored");          // runs of the store step at the end
        QTest::newRow("a message: the error window after the listing")
                << MissingTableRaw
                << QStringList {"F_ProcessarContabilizacaoInconsistencia", "F_Erro"}
                << MissingTableWording << 1;
        QTest::newRow("another posting failure: its store and clear after the first's clear")
                << "ORA-20100: CTB_ONLINE - 1 inconsistência(s)"
                << QStringList {"F_ProcessarContabilizacaoInconsistencia"} << QString() << 2;
    }
    void errorsWhileListingWaitTheirTurn()
    {
        QFETCH(QString, second);
        QFETCH(QStringList, windows);
        QFETCH(QString, memo);
        QFETCH(int, stored);
        F_Erro->Memo1->setPlainText(QString());
        m_db->record({1, "01/12/2026", 77, "NF SAIDA", "000123", "Conta contábil não informada"});
        int displaysWhileListing = -1;
        int storedWhileListing = -1;
        int clearedWhileListing = -1;
        QStringList pendingWhileListing;
        m_whileShown = [&] {
            raise(second);
            displaysWhileListing = m_displays.size();
            storedWhileListing = AccountingProbe::instance().stored;
            clearedWhileListing = AccountingProbe::instance().cleared;
            pendingWhileListing = F_Erro->pendingMessages();
        };
        ui::MessageRecorder boxes;
        ui::Application::guard([&] { m_db->finishPosting(); });

        // Nothing of the second error happened inside the listing's loop.
        QCOMPARE(displaysWhileListing, 1);
        QCOMPARE(storedWhileListing, 1);
        QCOMPARE(clearedWhileListing, 0);
        QCOMPARE(pendingWhileListing, QStringList {second});
        QCOMPARE(m_nestedDisplays, 0);
        // Then it was handled, after the first's clean-up.
        QStringList shown;
        for (const Shown &display : m_displays)
            shown << display.window;
        QCOMPARE(shown, windows);
        QCOMPARE(F_Erro->Memo1->toPlainText(), memo);
        QCOMPARE(AccountingProbe::instance().stored, stored);
        QCOMPARE(AccountingProbe::instance().cleared, stored);
        QCOMPARE(m_db->storedCount(), 0);
        QVERIFY(F_Erro->pendingMessages().isEmpty());
        QVERIFY(!F_Erro->isHandling());
        QVERIFY(boxes.messages().isEmpty());
    }

    void technicalInformation_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("one line: two empty lines before the technical heading")
                << MissingTableRaw
                << "****** Mensagem Exibida ******\r\n" + MissingTableWording
                        + "\r\n\r\n\r\n****** Mensagem Técnica ******\r\n" + MissingTableRaw
                        + "\r\n";
        QTest::newRow("null from the server: the headings and the technical message")
                << ""
                << "****** Mensagem Exibida ******\r\n\r\n\r\n****** Mensagem Técnica ******\r\n"
                   "\r\n";
        QTest::newRow("two lines, each ended by CR LF")
                << "ORA-20002: Primeira linha\nsegunda linha"
                << "****** Mensagem Exibida ******\r\nPrimeira linha\r\nsegunda linha\r\n\r\n"
                   "\r\n****** Mensagem Técnica ******\r\nORA-20002: Primeira linha\n"
                   "segunda linha\r\n";
    }
    void technicalInformation()
    {
        QFETCH(QString, raw);
        QFETCH(QString, clipboard);
        raise(raw);
        QGuiApplication::clipboard()->clear();
        F_Erro->Copiarinformaestcnicas1->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    void linesText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lines");
        QTest::newRow("no text, no line") << ""
                                          << "";
        QTest::newRow("one line") << "a"
                                  << "a\r\n";
        QTest::newRow("a final line break starts no line") << "a\n"
                                                           << "a\r\n";
        QTest::newRow("an empty line at the end is kept") << "a\n\n"
                                                          << "a\r\n\r\n";
        QTest::newRow("CR LF and CR breaks alike") << "a\r\nb\rc"
                                                   << "a\r\nb\r\nc\r\n";
        QTest::newRow("a lone line break is one empty line") << "\n"
                                                             << "\r\n";
    }
    void linesText()
    {
        QFETCH(QString, text);
        QFETCH(QString, lines);
        QCOMPARE(TF_Erro::linesText(text), lines);
    }

    // Shown for real: modal, centred, the memo focused; Enter closes it through Fechar1, and an
    // error raised meanwhile is shown next.
    void shownModallyAndClosedWithEnter()
    {
        errors::ModalDisplay::setHook({});
        QStringList seen;
        QList<QWidget *> focused;
        int step = 0;
        QTimer driver;
        driver.setInterval(10);
        connect(&driver, &QTimer::timeout, this, [&] {
            // Shown, modal and holding the keyboard.
            if (!F_Erro->isVisible() || QApplication::activeModalWidget() != F_Erro
                || QGuiApplication::focusWindow() != F_Erro->windowHandle())
                return;
            seen << F_Erro->Memo1->toPlainText();
            focused << F_Erro->focusWidget();
            if (step++ == 0)
                raise(QStringLiteral("ORA-20006: Depois do primeiro."));
            if (step > 5) // Enter did not close it: end the test rather than hang
                F_Erro->hide();
            QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
        });
        driver.start();
        raise(MissingTableRaw);
        driver.stop();
        QCOMPARE(seen, (QStringList {MissingTableWording, "Depois do primeiro."}));
        QCOMPARE(focused, (QList<QWidget *> {F_Erro->Memo1, F_Erro->Memo1}));
        QVERIFY(!F_Erro->isVisible());
    }

    void closedWithTheButton()
    {
        errors::ModalDisplay::setHook({});
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            shown = F_Erro->isVisible();
            F_Erro->SpeedButton1->click();
        });
        raise(MissingTableRaw);
        QVERIFY(shown);
        QVERIFY(!F_Erro->isVisible());
    }

    void windowAndControls()
    {
        QCOMPARE(F_Erro->windowTitle(), QStringLiteral("Mensagem"));
        QVERIFY(F_Erro->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(F_Erro->size(), QSize(479, 208));
        QCOMPARE(F_Erro->Image1->geometry(), QRect(0, 0, 479, 208));
        QCOMPARE(F_Erro->Image2->geometry(), QRect(164, 14, 53, 57));
        QCOMPARE(F_Erro->Memo1->geometry(), QRect(159, 71, 305, 90));
        QCOMPARE(F_Erro->SpeedButton1->geometry(), QRect(270, 169, 100, 25));
        QCOMPARE(F_Erro->SpeedButton1->text(), QStringLiteral("&OK"));
        QVERIFY(F_Erro->Memo1->isReadOnly());
        // The memo is the only control that takes the focus.
        for (QWidget *child : F_Erro->findChildren<QWidget *>()) {
            if (child != F_Erro->Memo1 && !F_Erro->Memo1->isAncestorOf(child) && !child->isWindow())
                QCOMPARE(child->focusPolicy(), Qt::NoFocus);
        }
        const QList<QAction *> items = F_Erro->PopupMenu1->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0)->text(), QStringLiteral("Copiar informações técnicas"));
        QCOMPARE(items.at(1)->text(), QStringLiteral("Fechar"));
        QCOMPARE(items.at(1)->shortcut(), QKeySequence(Qt::Key_Return));
        // The pictures are drawn, not blank.
        QVERIFY(!F_Erro->Image1->pixmap().isNull());
        QVERIFY(!F_Erro->Image2->pixmap().toImage().allGray());
    }
};

QTEST_MAIN(TestErro)
#include "tst_erro.moc"
