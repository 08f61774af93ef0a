/*
 * Adds the search, detail, print and chart buttons to the closable tool window, and reorders a
 * query when a column title is clicked. Of the four buttons, B_Localiza is the one connected here,
 * to a virtual handler that a derived window extends; the others need their handlers bound
 * elsewhere.
 */
#include "TF_Consult_Form5.h"

#include "HourglassCursor.h"
#include "MarkerStatement.h"
#include "SpeedButton.h"
#include "StatementQuery.h"

#include <QFrame>

namespace talqo::framework {

namespace {
// The button is owned by the toolbar, which has no layout, so left is a fixed pixel position.
ui::SpeedButton *toolButton(QWidget *toolBar, const char *name, const QString &caption,
                            const QString &hint, int left)
{
    auto *button = new ui::SpeedButton(toolBar);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    TF_Single_Form5::placeToolButton(button, left);
    return button;
}
} // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget *parent)
    : TF_Single_Form5(parent)
{
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    ToolButton1 = new QFrame(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFrameShape(QFrame::VLine);
    ToolButton1->setFrameShadow(QFrame::Sunken);
    ToolButton1->setGeometry(66, 2, 8, 26);

    // Buttons are 65 wide and stand side by side, so each starts 65 after the last: 74, 139, 204,
    // 269.
    B_Localiza = toolButton(ToolBar1, "B_Localiza", QStringLiteral("&Localizar"),
                            QStringLiteral("Localiza um registro"), 74);
    b_detalhe = toolButton(ToolBar1, "b_detalhe", QStringLiteral("&Detalhes"),
                           QStringLiteral("Exibir detalhes do item selecionado"), 139);
    b_imprime = toolButton(ToolBar1, "b_imprime", QStringLiteral("&Imprime"),
                           QStringLiteral("Imprimir os dados da consulta"), 204);
    b_grafico = toolButton(ToolBar1, "b_grafico", QStringLiteral("&Gráfico"),
                           QStringLiteral("Exibir o gráfico da consulta"), 269);
    // Hidden but already placed, so a window with a chart has to show it.
    b_grafico->hide();

    on(B_Localiza, &QToolButton::clicked, [this] { B_LocalizaClick(); });
}

void TF_Consult_Form5::B_LocalizaClick()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

void TF_Consult_Form5::CliqueTitulo(lookup::StatementQuery &query, const QString &fieldName)
{
    ui::HourglassCursor hourglass;
    // Works on a copy of the statement, which takes effect through setSql; the query has to be
    // opened afterwards for the rows to come in the new order.
    QStringList lines = query.sql();
    lookup::MarkerStatement::spliceTitleOrder(lines, fieldName);
    query.setSql(lines);
    query.open();
}

} // namespace talqo::framework
