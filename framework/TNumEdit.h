#pragma once

#include "NumEditRules.h"

#include <QLineEdit>

namespace talqo::framework {

// Single-line edit box for a number. The text is what the user edits and the number's only state;
// Value reads it. Only keys that can form a number get in, the count of decimals stays within
// Decimals, the minus key toggles the sign, an optional range is checked when the focus leaves,
// and while unfocused the box paints its value formatted, with thousands separators if asked.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    // Where the text stands: Qt::AlignLeft, Qt::AlignRight (the default) or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    int Decimals() const { return m_decimals; }
    // Rewrites the text from Value with the new count of decimals.
    void setDecimals(int decimals);

    // No range when both are 0.
    double MaxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double MinValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }

    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);

    double Value() const;
    // Writes the value in fixed format; selects all when focused. The range is not checked.
    void setValue(double value);

    // The text painted while the box is not focused.
    QString paintedText() const;
    bool inRange() const;

Q_SIGNALS:
    // The range check failed on leaving. When nothing is connected the system beep sounds instead.
    void OnOutOfRange(talqo::framework::TNumEdit *sender);
    void OnEnter();
    // The focus left and the range check passed.
    void OnExit();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    NumEditRules rules() const;
    // The character a key press stands for, as the rules see keys; null for keys that type nothing
    // (arrows, Home, Delete, function keys), which go to the edit box untouched.
    static QChar characterOf(const QKeyEvent *event);
    // The area the text is drawn in, as the edit box itself lays it out.
    QRect textArea() const;
    bool fitsWidth(const QString &text) const;

    Qt::Alignment m_alignment = Qt::AlignRight;
    int m_decimals = 2;
    double m_maxValue = 0;
    double m_minValue = 0;
    bool m_showSeparator = true;
    bool m_focusByClick = false;
};

} // namespace talqo::framework
