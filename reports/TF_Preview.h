#pragma once

#include <QWidget>
#include <exception>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolBar;

namespace talqo::framework {
class TNumEdit;
}

namespace talqo::report {
class Report;
class ReportViewer;
} // namespace talqo::report

namespace talqo::ui {
class SpeedButton;
}

namespace talqo::reports {

// The module's report preview "Visualização": a modal, maximised window that shows a report page by
// page, with paging buttons, a page field, a zoom choice, printing through the print dialog, a
// context menu with shortcuts and a status strip.
//
// Execute attaches the report, makes its first page (long work over the caller's window: a cancel
// opens nothing) and shows the window modally; the first focus of the page field (which the
// window gives it as it opens) shows that page, and the rest is generated while the user reads. A failure while generating closes the window and Execute rethrows it, so
// the caller's handling ends the print; the caller owns and releases the window either way.
class TF_Preview : public QWidget
{
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *parent = nullptr);
    ~TF_Preview() override;

    void Execute(report::Report &report);

    // The report has been generated into the viewer during this showing.
    bool Executed = false;

    QWidget *ToolBar1;
    ui::SpeedButton *B_Sair;
    ui::SpeedButton *B_Imprime;
    QWidget *ToolButton7;
    QGroupBox *Panel2; // "Paginação"
    ui::SpeedButton *SpeedButton3; // first page
    ui::SpeedButton *SpeedButton4; // prior page
    framework::TNumEdit *NumEdit1; // page number
    ui::SpeedButton *SpeedButton5; // next page
    ui::SpeedButton *SpeedButton6; // last page
    QGroupBox *Panel3; // "Zoom"
    QComboBox *AdrockComboBox1;
    report::ReportViewer *ppViewer1;
    QWidget *Panel1;
    QLabel *L_Status;
    QMenu *PopupMenu1;
    QAction *Imprime1;
    QAction *N1;
    QAction *Irparapgina1;
    QAction *Zoom1;
    QAction *N3;
    QAction *Sair1;
    QAction *N4;
    QAction *SalvarArquivo1; // "Salvar arquivo de relatório..."
    QAction *AbrirArquivo1;  // "Abrir arquivo de relatório..."

    // Handlers, public so that tests drive the window as a user would.
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    // Paging and scrolling keys of the page field; the key goes on to the field afterwards.
    void NumEdit1KeyDown(QKeyEvent *event);
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void AdrockComboBox1Change();
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    // A print that failed raises its message (PrintFailure) for the error window.
    void B_ImprimeClick();
    void B_SairClick();
    void Imprime1Click();
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click();
    // The report's pages kept in a report archive, and an archive shown again (TF_PreviewArchive.cpp):
    // the clicks ask for the file, SaveArchive and OpenArchive do the work. A file that cannot be
    // written or read, or is not a sound archive, raises an error with a message for the user;
    // the report shown stays as it was.
    void SalvarArquivo1Click();
    void AbrirArquivo1Click();
    void SaveArchive(const QString &path);
    void OpenArchive(const QString &path);

    // The zoom items, in the order of the list.
    static const QStringList &zoomItems();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildLayout();
    void buildMenu();
    void wireHandlers();
    // A failure of the generation: kept for Execute and the window closed.
    void generationFailed(std::exception_ptr error);

    std::exception_ptr m_failure;
    // The paper of an archive shown: what the viewer holds in place of the caller's report.
    std::unique_ptr<report::Report> m_archiveReport;
};

} // namespace talqo::reports
