// The preview's controls and their places; the behaviour is in TF_Preview.cpp.
#include "PreviewGlyphs.h"
#include "ReportViewer.h"
#include "SpeedButton.h"
#include "TF_Global_Form5.h"
#include "TF_Preview.h"
#include "TNumEdit.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace talqo::reports {

namespace {

constexpr int ToolBarHeight = 55;
constexpr int StatusHeight = 15;

QColor navy()
{
    return QColor(0, 0, 128);
}

ui::SpeedButton *toolButton(QWidget *parent, const QString &name, const QString &caption,
                            const QString &hint, const QIcon &glyph)
{
    auto *button = new ui::SpeedButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(glyph);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFlat(true);
    button->setFixedSize(65, 50);
    QFont font = framework::TF_Global_Form5::buttonFont();
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, navy());
    button->setPalette(palette);
    return button;
}

ui::SpeedButton *pagingButton(QWidget *parent, const QString &name, const QString &hint,
                              const QIcon &glyph)
{
    auto *button = new ui::SpeedButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(glyph);
    button->setFlat(true);
    button->setFixedSize(25, 25);
    return button;
}

QGroupBox *titledPanel(QWidget *parent, const QString &name, const QString &title, QSize size)
{
    auto *panel = new QGroupBox(title, parent);
    panel->setObjectName(name);
    panel->setFixedSize(size);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, navy());
    panel->setPalette(palette);
    return panel;
}

} // namespace

void TF_Preview::buildLayout()
{
    setWindowTitle(QStringLiteral("Visualização"));
    resize(979, 692);
    setFont(framework::TF_Global_Form5::windowFont());

    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    static_cast<QFrame *>(ToolBar1)->setFrameShape(QFrame::StyledPanel);
    ToolBar1->setFixedHeight(ToolBarHeight);
    auto *bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);

    B_Sair = toolButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                        QStringLiteral("Fechar a janela"), PreviewGlyphs::exit());
    B_Imprime = toolButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                           QStringLiteral("Imprimir o relatório"), PreviewGlyphs::printer());
    ToolButton7 = new QWidget(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFixedWidth(8);

    Panel2 = titledPanel(ToolBar1, QStringLiteral("Panel2"), QStringLiteral("Paginação"),
                         QSize(155, 49));
    SpeedButton3 = pagingButton(Panel2, QStringLiteral("SpeedButton3"),
                                QStringLiteral("Primeira página"), PreviewGlyphs::firstPage());
    SpeedButton4 = pagingButton(Panel2, QStringLiteral("SpeedButton4"),
                                QStringLiteral("Página anterior"), PreviewGlyphs::priorPage());
    NumEdit1 = new framework::TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setFixedSize(34, 24);
    NumEdit1->setAlignment(Qt::AlignHCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    QFont pageFont = font();
    pageFont.setBold(true);
    pageFont.setPixelSize(13);
    NumEdit1->setFont(pageFont);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setValue(1);
    SpeedButton5 = pagingButton(Panel2, QStringLiteral("SpeedButton5"),
                                QStringLiteral("Próxima página"), PreviewGlyphs::nextPage());
    SpeedButton6 = pagingButton(Panel2, QStringLiteral("SpeedButton6"),
                                QStringLiteral("Última página"), PreviewGlyphs::lastPage());
    auto *paging = new QHBoxLayout(Panel2);
    paging->setContentsMargins(3, 0, 3, 2);
    paging->setSpacing(1);
    for (QWidget *widget :
         {static_cast<QWidget *>(SpeedButton3), static_cast<QWidget *>(SpeedButton4),
          static_cast<QWidget *>(NumEdit1), static_cast<QWidget *>(SpeedButton5),
          static_cast<QWidget *>(SpeedButton6)})
        paging->addWidget(widget);

    Panel3 = titledPanel(ToolBar1, QStringLiteral("Panel3"), QStringLiteral("Zoom"),
                         QSize(138, 49));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setFixedWidth(124);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->addItems(zoomItems());
    AdrockComboBox1->setMaxVisibleItems(zoomItems().size());
    auto *zoom = new QHBoxLayout(Panel3);
    zoom->setContentsMargins(6, 0, 6, 2);
    zoom->addWidget(AdrockComboBox1);

    bar->addWidget(B_Sair);
    bar->addWidget(B_Imprime);
    bar->addWidget(ToolButton7);
    bar->addWidget(Panel2);
    bar->addWidget(Panel3);
    bar->addStretch(1);

    ppViewer1 = new report::ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setFocusPolicy(Qt::NoFocus);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(StatusHeight);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont statusFont = font();
    statusFont.setBold(true);
    L_Status->setFont(statusFont);
    auto *status = new QHBoxLayout(Panel1);
    status->setContentsMargins(4, 0, 4, 0);
    status->addWidget(L_Status);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(Panel1);

    // The page field is the only control that takes the focus from the keyboard, besides the zoom.
    setTabOrder(NumEdit1, AdrockComboBox1);
}

void TF_Preview::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto action = [this](const QString &name, const QString &caption, const QKeySequence &key) {
        auto *item = new QAction(caption, this);
        item->setObjectName(name);
        item->setShortcut(key);
        item->setShortcutContext(Qt::WindowShortcut);
        PopupMenu1->addAction(item);
        addAction(item); // the shortcut works with the menu closed, from any control
        return item;
    };
    Imprime1 = action(QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                      QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = PopupMenu1->addSeparator();
    Irparapgina1 = action(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                          QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = action(QStringLiteral("Zoom1"), QStringLiteral("Zoom"),
                   QKeySequence(Qt::CTRL | Qt::Key_Z));
    N3 = PopupMenu1->addSeparator();
    Sair1 = action(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    N4 = PopupMenu1->addSeparator();
    SalvarArquivo1 = action(QStringLiteral("SalvarArquivo1"),
                            QStringLiteral("Salvar arquivo de relatório..."),
                            QKeySequence(Qt::CTRL | Qt::Key_S));
    AbrirArquivo1 = action(QStringLiteral("AbrirArquivo1"),
                           QStringLiteral("Abrir arquivo de relatório..."),
                           QKeySequence(Qt::CTRL | Qt::Key_O));
}

} // namespace talqo::reports
