#pragma once

#include "NumberSeparators.h"

#include <QString>

namespace talqo::framework {

// The numeric edit's rules, apart from the widget: which keys it takes and what they do to the
// text, how its text reads as a number, and how a number is written back.
class NumEditRules
{
public:
    // The edit box as a key finds it: its text and selection (the caret is the selection's start).
    struct State
    {
        QString text;
        int selStart = 0;
        int selLength = 0;

        bool allSelected() const { return selLength == text.size(); }
    };

    // What became of a key: the key that goes on to the edit box (null when dropped), and whether
    // the system beep sounds.
    struct Outcome
    {
        QChar key;
        bool beep = false;
    };

    static constexpr char16_t CtrlC = 3;
    static constexpr char16_t Backspace = 8;
    static constexpr char16_t CtrlV = 22;
    static constexpr char16_t CtrlX = 24;

    NumEditRules(int decimals, NumberSeparators separators, const QString &placeholder = QString());

    // Filter, minus toggle, decimal separator and decimal limit, in that order; may change state.
    Outcome keyPress(State &state, QChar key) const;
    // What the edit box itself does with a key that reached it: Backspace deletes, Ctrl+X cuts the
    // selection, Ctrl+C and Ctrl+V change nothing here, any other character replaces the selection.
    static void editBox(State &state, QChar key);

    // The number a text stands for: its digits and first decimal separator, negative when it begins
    // with a minus; everything else is skipped. The placeholder text reads as 0.
    double value(const QString &text) const;

    // Optional minus, integer digits, the separator and exactly `decimals` digits.
    static QString formatFixed(double value, int decimals, NumberSeparators separators);
    // As formatFixed, with the thousands separator between groups of three integer digits.
    static QString formatNumber(double value, int decimals, NumberSeparators separators);

private:
    int m_decimals;
    NumberSeparators m_separators;
    QString m_placeholder;
};

} // namespace talqo::framework
