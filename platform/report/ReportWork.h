#pragma once

#include "LongWork.h"

#include <QString>
#include <functional>

class QWidget;

namespace talqo::report {

class ReportGenerator;

// A report's long work (laying out its pages, writing them to a file or a printer) through
// ui::LongWork: after half a second the window shows the pages laid out and the rows placed, or
// the pages written, with the time elapsed; Esc or "Cancelar" stops the work at the next page.
// The generator keeps what it laid out and goes on from there when asked again; a file being
// written is dropped (the writers write beside the target and rename at the end).
class ReportWork
{
public:
    // Runs `work`, which uses `generator`, with the generator reporting to the long work.
    static ui::LongWork::Outcome run(QWidget *window, ReportGenerator &generator,
                                     const std::function<void()> &work);

    // "Gerando o relatório... 1.234 de 56.789 linhas, 12 páginas, 00:03" while pages are laid
    // out; "Gravando o relatório... página 12 de 345, 00:03" once all are (`done`: pages written).
    static QString progressText(const ReportGenerator &generator, qint64 done, qint64 elapsedMs);
};

} // namespace talqo::report
