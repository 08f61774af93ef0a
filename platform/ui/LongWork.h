#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QWidget;

namespace talqo::data {
class Database;
class DatabaseHandle;
class WorkChannel;
class WorkProgress;
} // namespace talqo::data

namespace talqo::ui {

// Work that may take long, run from a window's handler on the GUI thread: a search (the statements
// run here, and the database handle's progress calls keep the window painted meanwhile), a report
// laid out or printed, a grid exported (the work's own steps, data::WorkProgress). All of them go
// through one data::WorkChannel: progress calls and a cancel. Once the work has run about half a
// second, a panel at the foot of the window shows how far it has got (the rows read so far, the
// pages laid out) and the time elapsed, with a button that cancels it, as Esc does.
//
// Until the work ends no user input reaches anything but that button: no second search can start
// under a running one, no other handler of any window runs on the connection the work is using.
// Closing the window (or any window) asks to cancel; the window is closed once the work stopped.
//
// Statements run on the GUI thread rather than a worker because the module's queries, their
// events and the grids that show them belong to it, and the engine and the server session are
// one-thread objects: pumping events from the progress calls with input held back keeps all of
// that as it is, and stops the embedded engine and the server alike (DatabaseHandle::cancel).
class LongWork : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Finished, Cancelled };

    // The panel's text from the figure the work last reported and the time elapsed.
    using ProgressText = std::function<QString(qint64 done, qint64 elapsedMs)>;
    // The work done in this process: it reports through the WorkProgress it gets.
    using OwnWork = std::function<void(data::WorkProgress &)>;

    LongWork(QWidget *window, data::WorkChannel &channel);
    // A search on `handle` (its statements report the rows read, its cancel stops them).
    LongWork(QWidget *window, data::DatabaseHandle &handle);
    ~LongWork() override;

    // What the panel says; progressText() (a search's rows read) unless set.
    void setProgressText(ProgressText text);

    // Runs `work`. Cancelled when the user (or a caller of the channel's cancel(), such as a
    // program's interrupt) cancelled it: the ORA-01013 it ended with is swallowed,
    // and what the work had not finished is the work's to leave undone. Every other failure
    // propagates, the server's own cancel (statement timeout, an administrator) among them. Work
    // started from an event processed under running work is refused with ui::Abort; work started
    // by the running work itself runs as part of it.
    Outcome run(const std::function<void()> &work);
    // The same on the handle `database` holds (connecting it first when it is not connected).
    static Outcome run(QWidget *window, data::Database &database, const std::function<void()> &work);
    // Work of this process (no database statements of its own), with the panel's words. Started
    // under running work by that work, it runs as part of it: a cancel of the outer work reaches
    // it at its next step.
    static Outcome run(QWidget *window, const OwnWork &work, ProgressText text);

    // Whether long work is running in this process.
    static bool isRunning();
    // When the panel shows (milliseconds after the start) and the least time between two passes
    // of the event loop; 500 and 40 unless set. Tests set them to 0.
    static void setTimings(int showAfterMs, int pumpEveryMs);

    QWidget *panel() const;
    // "Pesquisando... 12.345 linhas lidas, 00:03"
    static QString progressText(qint64 rows, qint64 elapsedMs);
    // "00:03": the time elapsed as the panel shows it.
    static QString elapsedText(qint64 elapsedMs);
    // A count as the panel shows it: "12.345".
    static QString countText(qint64 count);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void progress(qint64 rows);
    void showPanel();
    void cancelByUser();
    bool isOnPanel(QObject *object) const;

    QPointer<QWidget> m_window;
    std::unique_ptr<data::WorkChannel> m_ownChannel; // the adapter of a database handle
    data::WorkChannel &m_channel;
    ProgressText m_progressText;
    QWidget *m_panel = nullptr; // a child of the window, made when it first shows
    QLabel *m_text = nullptr;
    QPushButton *m_cancel = nullptr;
    QElapsedTimer m_elapsed;
    QElapsedTimer m_sincePump;
    qint64 m_rows = 0;
    bool m_cancelledByUser = false;
    bool m_closeRequested = false;
};

} // namespace talqo::ui
