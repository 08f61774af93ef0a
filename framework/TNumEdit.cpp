#include "TNumEdit.h"

#include "Application.h"
#include "SystemBeep.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace talqo::framework {

namespace {
// Horizontal and vertical margins the edit box keeps inside its contents rectangle.
constexpr int EditHorizontalMargin = 2;
constexpr int EditVerticalMargin = 1;

bool leavesTheWindow(const QFocusEvent *event)
{
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}
} // namespace

TNumEdit::TNumEdit(QWidget *parent)
    : QLineEdit(parent)
{
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    m_decimals = qBound(0, decimals, 255);
    setValue(Value());
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

double TNumEdit::Value() const
{
    return rules().value(text());
}

void TNumEdit::setValue(double value)
{
    setText(NumEditRules::formatFixed(value, m_decimals, NumberSeparators::module()));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::paintedText() const
{
    const NumberSeparators separators = NumberSeparators::module();
    return m_showSeparator ? NumEditRules::formatNumber(Value(), m_decimals, separators)
                           : NumEditRules::formatFixed(Value(), m_decimals, separators);
}

bool TNumEdit::inRange() const
{
    if (m_minValue == 0 && m_maxValue == 0)
        return true;
    const double value = Value();
    return m_minValue <= value && value <= m_maxValue;
}

NumEditRules TNumEdit::rules() const
{
    return NumEditRules(m_decimals, NumberSeparators::module(), objectName());
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    if (leavesTheWindow(event)) {
        // The window came back: the box never lost its place as the window's focused control.
        QLineEdit::focusInEvent(event);
        return;
    }
    setText(NumEditRules::formatFixed(Value(), m_decimals, NumberSeparators::module()));
    QLineEdit::focusInEvent(event);
    ui::Application::guard([this] { Q_EMIT OnEnter(); });
    selectAll();
    m_focusByClick = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // The click that brought the focus selects everything; later clicks place the caret.
    if (m_focusByClick) {
        m_focusByClick = false;
        selectAll();
    }
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    m_focusByClick = false;
    QLineEdit::focusOutEvent(event);
    if (leavesTheWindow(event))
        return;
    if (inRange()) {
        update();
        ui::Application::guard([this] { Q_EMIT OnExit(); });
        return;
    }
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
        ui::Application::guard([this] { Q_EMIT OnOutOfRange(this); });
    else
        ui::SystemBeep::beep();
    selectAll();
    setFocus(Qt::OtherFocusReason);
}

QChar TNumEdit::characterOf(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy))
        return QChar(NumEditRules::CtrlC);
    if (event->matches(QKeySequence::Paste))
        return QChar(NumEditRules::CtrlV);
    if (event->matches(QKeySequence::Cut))
        return QChar(NumEditRules::CtrlX);
    switch (event->key()) {
    case Qt::Key_Backspace:
        return QChar(NumEditRules::Backspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return QChar(char16_t(event->key() - Qt::Key_A + 1));
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QChar();
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).unicode() >= u' ' && text.at(0).unicode() != 0x7f)
        return text.at(0);
    return QChar();
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    const QChar key = characterOf(event);
    if (key.isNull() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    NumEditRules::State state{text(), hasSelectedText() ? selectionStart() : cursorPosition(),
                              int(selectedText().size())};
    const NumEditRules::Outcome outcome = rules().keyPress(state, key);
    if (outcome.beep)
        ui::SystemBeep::beep();
    if (state.text != text())
        setText(state.text);
    if (state.selLength > 0)
        setSelection(state.selStart, state.selLength);
    else
        setCursorPosition(state.selStart);
    event->accept();
    if (outcome.key.isNull())
        return;
    if (outcome.key.unicode() >= u' ') {
        // A box that does not scroll takes only as much text as fits its width.
        NumEditRules::State typed = state;
        NumEditRules::editBox(typed, outcome.key);
        if (!fitsWidth(typed.text))
            return;
        if (outcome.key != key) {
            QKeyEvent changed(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, QString(outcome.key));
            QLineEdit::keyPressEvent(&changed);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

QRect TNumEdit::textArea() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    area = area.marginsRemoved(textMargins());
    return area.adjusted(EditHorizontalMargin, EditVerticalMargin, -EditHorizontalMargin,
                         -EditVerticalMargin);
}

bool TNumEdit::fitsWidth(const QString &candidate) const
{
    // One pixel is kept for the caret.
    return fontMetrics().horizontalAdvance(candidate) < textArea().width();
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // Frame and background (the control's colour) as the edit box draws them.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QRect area = textArea();
    const QString shown = paintedText();
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.horizontalAdvance(shown);
    int x = area.left();
    if (m_alignment & Qt::AlignRight)
        x = area.left() + area.width() - width;
    else if (m_alignment & Qt::AlignHCenter)
        x = area.left() + (area.width() - width) / 2;
    const int y = area.top() + (area.height() - metrics.height() + 1) / 2 + metrics.ascent();

    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(x, y, shown);
}

} // namespace talqo::framework
